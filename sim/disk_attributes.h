// Whether Windows has taken a disk offline or made it read-only: `drive.Component<sim::DiskAttributes>()`. Every drive
// has these. Attributes that were not set as persistent end with a power cycle.
#pragma once

#include "sim/drive.h"

namespace ostrivan::sim {

class DiskAttributes {
public:
    static constexpr Opcode kGet{Protocol::kControl, 0x000700F0};
    static constexpr Opcode kSet{Protocol::kControl, 0x0007C0F4};
    enum Bit : uint64_t { kOffline = 1, kReadOnly = 2 };

    explicit DiskAttributes(Drive& drive);

    uint64_t current = 0;
    uint64_t persistent = 0;

private:
    bool Report(ControlRequest& request) const;
    bool Change(const ControlRequest& request);
};

}  // namespace ostrivan::sim
