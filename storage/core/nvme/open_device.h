// How both NVMe transports address their drive.
#pragma once

#include <string>

#include "platform/devices.h"

namespace ostrivan {

// The target of every SCSI request to a namespace's disk.
inline constexpr uint8_t kNamespaceTargetId = 1;

// Opens a controller or a namespace's disk for one request. After a failure `error` holds the system's.
inline platform::Device OpenForRequest(const std::wstring& path, uint32_t& error) {
    platform::Device device(path, platform::kReadWrite, platform::kShareReadWrite, FILE_ATTRIBUTE_NORMAL);
    if (!device) error = GetLastError();
    return device;
}

}  // namespace ostrivan
