// The boundary guard of a command object's operation, for the command classes of any bus.
#pragma once

#include <type_traits>

#include "common/guard.h"
#include "interfaces/storage/command_object.h"

namespace ostrivan {

// What an operation answers when its body throws, where it does not answer as most do.
struct CommandGuardAnswers {
    int onFailure = kCommandDriveError;
    int onOtherException = kCommandStdException;
    ExceptionWording otherWording = kBracketed;
};

// The body's result, or kSuccess when it has none. A Failure, which is how the command classes report a drive's
// failure, goes to `logFailure` and gives `answers.onFailure`; anything else is logged in `answers.otherWording` and
// gives `answers.onOtherException`.
template <class Failure, class LogFailure, class Body>
int GuardCommandWith(const LogSite& site, const LogFailure& logFailure, Body&& body,
                     const CommandGuardAnswers& answers = {}) noexcept {
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Body>>) {
            body();
            return kSuccess;
        } else {
            return body();
        }
    } catch (const Failure& failure) {
        logFailure(site, failure);
        return answers.onFailure;
    } catch (...) {
        LogCurrentException(site, answers.otherWording);
        return answers.onOtherException;
    }
}

template <class Failure, class Body>
int GuardCommand(const LogSite& site, void (*logFailure)(const LogSite&, const Failure&), Body&& body) noexcept {
    return GuardCommandWith<Failure>(site, logFailure, body);
}

}  // namespace ostrivan
