#include "common/scan_lock.h"

#include <system_error>

namespace ostrivan {

ScanLock::ScanLock() : mutex_(CreateMutexW(nullptr, /*owned*/ FALSE, L"ostsvcScanMut")) {
    if (!mutex_ || WaitForSingleObject(mutex_.get(), INFINITE) == WAIT_FAILED) {
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "scan mutex");
    }
}

}  // namespace ostrivan
