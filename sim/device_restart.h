// Restarts of storage ports on the simulated computer: they are recorded, and end as the test says.
#pragma once

#include <vector>

#include "platform/device_restart.h"

namespace ostrivan::sim {

class DeviceRestart final : public platform::IDeviceRestart {
public:
    platform::RestartResult result;

    // The device instances that were asked for.
    std::vector<uint32_t> restarted;

    platform::RestartResult RestartStoragePort(uint32_t instance) override;
};

}  // namespace ostrivan::sim
