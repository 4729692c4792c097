// The boundary guard of a command object's operation, for the command classes of any bus.
#pragma once

#include <type_traits>

#include "common/guard.h"
#include "interfaces/storage/command_object.h"

namespace ostrivan {

// The body's result, or kSuccess when it has none. A Failure, which is how the command classes report a drive's
// failure, goes to `logFailure` and gives kCommandDriveError; anything else gives kCommandStdException.
template <class Failure, class Body>
int GuardCommand(const LogSite& site, void (*logFailure)(const LogSite&, const Failure&), Body&& body) noexcept {
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Body>>) {
            body();
            return kSuccess;
        } else {
            return body();
        }
    } catch (const Failure& failure) {
        logFailure(site, failure);
        return kCommandDriveError;
    } catch (...) {
        LogCurrentException(site, kBracketed);
        return kCommandStdException;
    }
}

}  // namespace ostrivan
