// The boundary of the NVMe command objects: what the command classes throw becomes a log line and a result code.
#pragma once

#include <cstdint>

#include "storage/commands/factory/guard_command.h"
#include "storage/commands/nvme/nvme_exception.h"

namespace ostrivan {

inline void LogNVMeException(const LogSite& site, const NVMeCmdException& failure) {
    LOG_AT(site, kLogError,
           L"NVMe command exception, code: " << failure.code << L", err: " << failure.err << L", system err: "
                                             << failure.systemErr);
}

// The same line with the last error as a signed number, as the self-test and PSID-revert objects write it.
inline void LogNVMeExceptionSignedErr(const LogSite& site, const NVMeCmdException& failure) {
    LOG_AT(site, kLogError,
           L"NVMe command exception, code: " << failure.code << L", err: " << static_cast<std::int32_t>(failure.err)
                                             << L", system err: " << failure.systemErr);
}

template <class Body>
int GuardNVMeCommand(const LogSite& site, Body&& body) noexcept {
    return GuardCommand(site, LogNVMeException, body);
}

template <class Body>
int GuardNVMeCommandSignedErr(const LogSite& site, Body&& body) noexcept {
    return GuardCommand(site, LogNVMeExceptionSignedErr, body);
}

}  // namespace ostrivan
