// Whether a drive, a device path or a pipe can be opened at this moment. Nothing is read or written.
#include "common/text.h"
#include "interfaces/outside/service_pipe.h"
#include "napi_modules/vostrel/trovane_e.h"
#include "napi_modules/vostrel/ui_log.h"
#include "platform/devices.h"

namespace ostrivan {

bool TrovaneE::_PingDevice(uint32_t index) {
    if (platform::Device(platform::PhysicalDrivePath(index), platform::kReadWrite)) return true;
    UI_LOG(kUiError, "Failed to create handle Drive Index[" << index << "]");
    return false;
}

bool TrovaneE::_PingDeviceWithPath(const std::string& path) {
    if (platform::Device(AnsiToWide(path), platform::kReadWrite)) return true;
    UI_LOG(kUiError, "Failed to create handle Drive Path[" << path << "]");
    return false;
}

// The pipe's server sees a client that comes and goes without a word.
bool TrovaneE::_CheckNamedPipeExist(const std::string& name) {
    const Handle pipe(CreateFileA((kPipePrefix + name).c_str(), platform::kReadWrite, platform::kShareReadWrite,
                                  nullptr, OPEN_EXISTING, 0, nullptr));
    return static_cast<bool>(pipe);
}

}  // namespace ostrivan
