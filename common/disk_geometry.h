// A disk's size as Windows sees it. An NVMe drive's own identify data will not do for addressing sectors: the vendor
// tunnel describes the first namespace, whichever disk it is asked through.
#pragma once

#include <cstdint>
#include <optional>

namespace ostrivan {

struct DiskGeometry {
    uint64_t sectorSize = 0;
    uint64_t sectorCount = 0;

    bool operator==(const DiskGeometry&) const = default;
};

// Nothing when the disk does not answer, or names no sector size.
std::optional<DiskGeometry> ReadDiskGeometry(uint32_t physicalDriveNumber);

}  // namespace ostrivan
