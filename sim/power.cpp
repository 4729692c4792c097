#include "sim/power.h"

#include "sim/computer.h"

namespace ostrivan::sim {

bool Power::Restart() {
    const std::lock_guard lock(mutex_);
    ++restarts;
    return true;
}

bool Power::ShutDown() {
    const std::lock_guard lock(mutex_);
    restartsBeforeShutDowns_.push_back(restarts);
    ++shutdowns;
    return true;
}

std::vector<int> Power::RestartsBeforeShutDowns() const {
    const std::lock_guard lock(mutex_);
    return restartsBeforeShutDowns_;
}

extern "C" platform::IPower* GetPlatformPower() {
    return &Computer::Current().Component<Power>();
}

}  // namespace ostrivan::sim
