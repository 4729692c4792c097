#pragma once

#include <functional>
#include <string>
#include <thread>

#include "common/handle.h"

namespace ostrivan::standins {

// Reports disks and NVMe controllers that come and go. A real host is told by Windows; this one compares the device
// tree now and then, which works on the simulated computer too.
class DeviceWatcher {
public:
    using Listener = std::function<void(const std::string& interfacePath, bool arrived)>;

    explicit DeviceWatcher(Listener listener);
    ~DeviceWatcher() { stop_.Set(); }

private:
    Event stop_;
    std::jthread thread_;
};

}  // namespace ostrivan::standins
