// A drive keeps one pending vendor request, so no other exchange may come between a request and its answer: not from
// this library, nor from another library that reaches the same drive.
#pragma once

#include <string>

#include "common/drive_lock.h"
#include "common/log.h"
#include "storage/commands/nvme/nvme_exception.h"

namespace ostrivan {

// Holds the drive's lock for its lifetime; a thread may take it again while it holds it. Throws NVMeCmdException,
// with nothing sent, when the lock cannot be had within a minute.
class [[nodiscard]] KivLock {
public:
    explicit KivLock(const std::string& drivePath) : lock_(drivePath, kWaitMilliseconds) {
        if (lock_) return;
        LOG_ERROR(L"Timed out waiting for the vendor commands of " << drivePath.c_str());
        throw NVMeCmdException(NVMeCmdException::kNotCarriedOut);
    }

private:
    static constexpr DWORD kWaitMilliseconds = 60'000;

    DriveLock lock_;
};

}  // namespace ostrivan
