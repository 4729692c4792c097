#include "linux/system/device_handle.h"

#include <fcntl.h>

#include <algorithm>

#include "linux/system/logger.h"

namespace ostrivan {

bool OpenDeviceNode(DeviceHandle& handle, const std::string& path) {
    if (handle.IsValid()) {
        return true;
    }
    const int descriptor = kernel::Open(path.c_str(), O_RDWR | O_ASYNC);
    if (descriptor < 0) {
        Logger::LogErr("Open", kOpenFailedText);
        return false;
    }
    handle.Reset(descriptor);
    return true;
}

uint32_t TimeoutMilliseconds(uint32_t seconds) {
    return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{seconds} * 1000, UINT32_MAX));
}

}  // namespace ostrivan
