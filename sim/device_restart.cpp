/*
 * Records which storage port was asked to restart and returns the preset result, without touching
 * any device.
 */
#include "sim/device_restart.h"

#include "sim/computer.h"

namespace ostrivan::sim {

platform::RestartResult DeviceRestart::RestartStoragePort(uint32_t instance) {
    restarted.push_back(instance);
    return result;
}

extern "C" platform::IDeviceRestart* GetPlatformDeviceRestart() {
    return &Computer::Current().Component<DeviceRestart>();
}

}  // namespace ostrivan::sim
