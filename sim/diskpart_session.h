// The commands of one run of the simulated diskpart (sim/diskpart.h), and what they have selected.
#pragma once

#include <optional>
#include <string>

#include "sim/volume.h"

namespace ostrivan::sim {

class DiskpartSession {
public:
    struct Answer {
        bool done;
        std::string text;
    };

    explicit DiskpartSession(Computer& computer) : computer_(computer) {}

    Answer Execute(const std::string& command);

private:
    Answer SelectDisk(uint32_t number);
    Answer SelectPartition(uint32_t number);
    Answer QueryMax() const;
    Answer Shrink(uint64_t bytes);
    Answer Extend(uint32_t disk, std::optional<uint64_t> bytes);

    // Nothing when the partition has no volume, or one whose file system cannot be resized.
    std::optional<uint64_t> Reclaimable() const;

    Computer& computer_;
    Drive* disk_ = nullptr;
    Partition* partition_ = nullptr;
};

}  // namespace ostrivan::sim
