#pragma once

#include <atomic>

#include "platform/power.h"

namespace ostrivan::sim {

// Only counts: the simulated computer keeps running.
class Power final : public platform::IPower {
public:
    std::atomic<int> restarts = 0;
    std::atomic<int> shutdowns = 0;

    bool Restart() override;
    bool ShutDown() override;
};

}  // namespace ostrivan::sim
