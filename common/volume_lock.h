// Keeps the file system off a volume while its sectors are written directly: the volume is locked, so that no other
// handle can use it, and dismounted, so that nothing cached from before the write is written or read back afterwards.
#pragma once

#include "platform/devices.h"

namespace ostrivan {

// Holds the lock for its lifetime. Empty when the volume could not be opened, locked or dismounted, as while a
// program has a file open on it; the thread's last error then says why.
class [[nodiscard]] VolumeLock {
public:
    explicit VolumeLock(wchar_t driveLetter);
    VolumeLock(const VolumeLock&) = delete;
    ~VolumeLock();

    explicit operator bool() const { return locked_; }

private:
    platform::Device volume_;
    bool locked_ = false;
};

}  // namespace ostrivan
