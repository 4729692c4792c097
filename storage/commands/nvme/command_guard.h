// The boundary of the NVMe command objects: what the command classes throw becomes a log line and a result code.
#pragma once

#include <type_traits>

#include "common/guard.h"
#include "interfaces/storage/command_object.h"
#include "storage/commands/nvme/nvme_exception.h"

namespace ostrivan {

inline void LogNVMeException(const LogSite& site, const NVMeCmdException& failure) {
    LOG_AT(site, kLogError,
           L"NVMe command exception, code: " << failure.code << L", err: " << failure.err << L", system err: "
                                             << failure.systemErr);
}

// The body's result, or kSuccess when it has none; kCommandDriveError or kCommandStdException when it throws.
template <class Body>
int GuardNVMeCommand(const LogSite& site, Body&& body) noexcept {
    const auto run = [&]() -> int {
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<Body>>) {
                body();
                return kSuccess;
            } else {
                return body();
            }
        } catch (const NVMeCmdException& failure) {
            LogNVMeException(site, failure);
            return kCommandDriveError;
        }
    };
    return Guard(site, kCommandStdException, run, kBracketed);
}

}  // namespace ostrivan
