#include "common/free_regions.h"

namespace ostrivan {

FreeRegions FreeRegions::Of(const std::vector<PartitionRecord>& records) {
    FreeRegions regions;
    for (const PartitionRecord& record : records) {
        if (!record.IsFreeRegion()) continue;
        regions.total += record.length;
        if (!record.isTarget) regions.outsideTarget += record.length;
    }
    return regions;
}

uint32_t PercentOfDisk(int64_t bytes, int64_t diskSize) {
    if (bytes <= 0 || diskSize <= 0) return 0;
    return static_cast<uint32_t>(static_cast<float>(bytes) * 100.0f / static_cast<float>(diskSize) + 0.5f);
}

}  // namespace ostrivan
