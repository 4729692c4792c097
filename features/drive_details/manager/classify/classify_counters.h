// What a scan has counted. A folder's task counts on its own and adds to the shared totals once, at its end.
#pragma once

#include <array>
#include <atomic>

#include "interfaces/drive_details/classification.h"

namespace ostrivan::drive_details {

template <class Number>
struct Counters {
    void AddFile(FileType type, uint64_t size) {
        ++files;
        totalSize += size;
        ++countOfType[type];
        sizeOfType[type] += size;
    }

    void Add(const Counters<uint64_t>& other) {
        files += other.files;
        folders += other.folders;
        totalSize += other.totalSize;
        for (int type = 0; type < kFileTypeCount; ++type) {
            countOfType[type] += other.countOfType[type];
            sizeOfType[type] += other.sizeOfType[type];
        }
    }

    Number files{};
    Number folders{};
    Number totalSize{};
    std::array<Number, kFileTypeCount> countOfType{};
    std::array<Number, kFileTypeCount> sizeOfType{};
};

using FolderCounters = Counters<uint64_t>;
using ClassifyCounters = Counters<std::atomic<uint64_t>>;

}  // namespace ostrivan::drive_details
