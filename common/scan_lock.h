#pragma once

#include "common/handle.h"

namespace ostrivan {

// Holds the named mutex that is held around every drive scan, waiting for it without a limit. It must die on the
// thread that made it. Throws when Windows refuses the mutex.
class ScanLock {
public:
    ScanLock();
    ScanLock(const ScanLock&) = delete;
    ~ScanLock() { ReleaseMutex(mutex_.get()); }

private:
    Handle mutex_;
};

}  // namespace ostrivan
