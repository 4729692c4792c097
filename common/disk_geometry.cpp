#include "common/disk_geometry.h"

#include <windows.h>

#include <winioctl.h>

#include "platform/devices.h"

namespace ostrivan {

std::optional<DiskGeometry> ReadDiskGeometry(uint32_t physicalDriveNumber) {
    const platform::Device disk(platform::PhysicalDrivePath(physicalDriveNumber), GENERIC_READ);
    DISK_GEOMETRY geometry{};
    GET_LENGTH_INFORMATION length{};  // the geometry counts whole cylinders only
    if (!disk || !disk.Query(IOCTL_DISK_GET_DRIVE_GEOMETRY, geometry) || geometry.BytesPerSector == 0 ||
        !disk.Query(IOCTL_DISK_GET_LENGTH_INFO, length)) {
        return std::nullopt;
    }
    return DiskGeometry{.sectorSize = geometry.BytesPerSector,
                        .sectorCount = static_cast<uint64_t>(length.Length.QuadPart) / geometry.BytesPerSector};
}

}  // namespace ostrivan
