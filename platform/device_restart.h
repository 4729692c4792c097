// Restarting a storage port's device node, after which Windows enumerates its drives afresh.
//
// Any thread may call.
#pragma once

#include <cstdint>
#include <optional>

namespace ostrivan::platform {

struct RestartResult {
    // Done, or the step at which the restart ended.
    enum Step { kDone, kOpenSet, kFindDevice, kSetParameters, kCallInstaller, kReadParameters, kNeedsReboot };

    Step step = kDone;
    uint32_t error = 0;                    // the thread's last error at that step
    std::optional<uint32_t> destroyError;  // when the device set could not be destroyed afterwards
};

struct IDeviceRestart {
    // A DIF_PROPERTYCHANGE for the present storage port with this DEVINST. Class installers refuse to run under WOW64.
    virtual RestartResult RestartStoragePort(uint32_t instance) = 0;

protected:
    ~IDeviceRestart() = default;
};

extern "C" IDeviceRestart* GetPlatformDeviceRestart();

inline IDeviceRestart& DeviceRestart() {
    return *GetPlatformDeviceRestart();
}

}  // namespace ostrivan::platform
