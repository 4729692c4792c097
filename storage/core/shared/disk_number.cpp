#include "storage/core/shared/disk_number.h"

#include <windows.h>

#include <winioctl.h>

#include "platform/devices.h"

namespace ostrivan {

std::optional<uint32_t> ReadDiskNumber(const std::wstring& interfacePath) {
    const platform::Device disk(interfacePath, platform::kReadWrite, platform::kShareReadWrite, FILE_FLAG_OVERLAPPED);
    STORAGE_DEVICE_NUMBER number{};
    if (!disk || !disk.Query(IOCTL_STORAGE_GET_DEVICE_NUMBER, number)) return std::nullopt;
    return number.DeviceNumber;
}

}  // namespace ostrivan
