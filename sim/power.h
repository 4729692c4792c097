#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/power.h"

namespace ostrivan::sim {

// Only counts: the simulated computer keeps running.
class Power final : public platform::IPower {
public:
    std::atomic<int> restarts = 0;
    std::atomic<int> shutdowns = 0;

    bool Restart() override;
    bool ShutDown() override;

    // For each shutdown so far, in order, the restarts that came before it.
    std::vector<int> RestartsBeforeShutDowns() const;

private:
    mutable std::mutex mutex_;
    std::vector<int> restartsBeforeShutDowns_;
};

}  // namespace ostrivan::sim
