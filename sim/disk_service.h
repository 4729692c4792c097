// The simulated computer's Virtual Disk Service: it counts its refreshes.
#pragma once

#include <atomic>

#include "platform/disk_service.h"

namespace ostrivan::sim {

class DiskService final : public platform::IDiskService {
public:
    std::atomic<bool> available = true;
    std::atomic<int> refreshes = 0;

    bool Refresh() override;
};

}  // namespace ostrivan::sim
