// The disk that most of these tests resize.
#pragma once

#include "sim/ata/sata_drive.h"
#include "sim/volume.h"

namespace ostrivan::test {

// Physical drive 1: 100 GiB with a GPT, the two system partitions, and D: over all the rest, of which 40 GiB are free.
struct DataDisk {
    static constexpr int64_t kSize = 107'374'182'400;
    static constexpr int64_t kOffset = 122'683'392;
    static constexpr int64_t kLength = 107'250'450'432;

    explicit DataDisk(sim::Computer& computer)
        : drive(computer.Add<sim::SataDrive>(sim::DriveSetup{.capacity = kSize, .number = 1})) {
        table.Add({.type = sim::kGptEfiSystem, .length = 100 * sim::kMiB});
        table.Add({.type = sim::kGptReserved, .length = 16 * sim::kMiB});
        volume = &sim::AddVolume(drive, {.letter = L'D', .label = L"Données"});
        volume->SetFreeBytes(40 * sim::kGiB);
    }

    int64_t Length() const { return static_cast<int64_t>(table.Find(3)->length); }

    sim::Drive& drive;
    sim::PartitionTable& table = sim::PartitionsOf(drive);
    sim::Volume* volume;
};

}  // namespace ostrivan::test
