// Keeps the work of the process on one disk's layout to one thread at a time. An analysis runs diskpart to query the
// shrink limits, and a set or clear runs it to resize; the over-provisioning feature and the optimization's modes each
// have managers of their own, and two runs at once on one disk would read a layout halfway through a change and share
// the disk's diskpart files.
#pragma once

#include <windows.h>

#include <cstdint>

namespace ostrivan::over_provisioning {

class [[nodiscard]] LayoutClaim {
public:
    // Waits until no other thread holds a claim of the disk; the thread that holds one may claim it again. Diskpart
    // runs are limited in time, so the wait is too.
    explicit LayoutClaim(int32_t diskNumber);
    LayoutClaim(const LayoutClaim&) = delete;
    ~LayoutClaim();

private:
    const int32_t diskNumber_;
};

}  // namespace ostrivan::over_provisioning
