// The figures that are drawn from the over-provisioning manager's partition list.
#pragma once

#include <cstdint>
#include <vector>

#include "interfaces/over_provisioning/over_provisioning.h"

namespace ostrivan {

// The bytes of a disk that belong to no partition.
struct FreeRegions {
    int64_t total = 0;
    int64_t outsideTarget = 0;  // those that are not the reserve behind the target partition

    static FreeRegions Of(const std::vector<PartitionRecord>& records);
};

// Rounded to the nearest whole percent; 0 unless both sizes are positive.
uint32_t PercentOfDisk(int64_t bytes, int64_t diskSize);

}  // namespace ostrivan
