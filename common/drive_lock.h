// Keeps the requests of every library of the process to one drive apart where the drive cannot tell them apart itself,
// such as a request that it answers only when asked next. The lock is a named mutex whose name is derived from the
// drive's path, so libraries that share nothing else share it; a thread may take it again while it holds it.
#pragma once

#include <string_view>

#include "common/handle.h"

namespace ostrivan {

class [[nodiscard]] DriveLock {
public:
    // Waits at most `timeoutMilliseconds`. The case of the path does not matter.
    DriveLock(std::string_view drivePath, DWORD timeoutMilliseconds);
    DriveLock(const DriveLock&) = delete;
    ~DriveLock();

    // False when the lock could not be had in time; nothing is held then.
    explicit operator bool() const { return held_; }

private:
    Handle mutex_;
    bool held_ = false;
};

}  // namespace ostrivan
