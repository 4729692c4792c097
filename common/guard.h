// The boundary guard: nothing is thrown out of an export, an interface operation or a thread.
//
//     int Manager::Scan() {
//         return Guard(LOG_SITE, kFailure, [&] { return _Scan(); });
//     }
#pragma once

#include "common/log.h"

namespace ostrivan {

// How a caught exception is worded in the log: `before`, the exception's message, `after`.
struct ExceptionWording {
    const wchar_t* before = L"Unexpected std exception, what: ";
    const wchar_t* after = L"";
    unsigned level = kLogError;
    const wchar_t* json = nullptr;  // when set, the text for jsoncpp's exceptions instead
    bool jsonMessage = false;       // whether the exception's message follows that text
    bool fromClient = false;        // a client can cause it at will: logged as LOG_REFUSAL logs

    constexpr ExceptionWording At(unsigned otherLevel) const {
        ExceptionWording wording = *this;
        wording.level = otherLevel;
        return wording;
    }
    // For what the client that the thread works for sent.
    constexpr ExceptionWording FromClient() const {
        ExceptionWording wording = *this;
        wording.fromClient = true;
        return wording;
    }
};

inline constexpr ExceptionWording kUnexpected;
inline constexpr ExceptionWording kUnexpectedJson{.json = L"Unexpected JSON exception"};
inline constexpr ExceptionWording kUnexpectedJsonWhat{.json = L"Unexpected JSON exception, what: ",
                                                      .jsonMessage = true};
inline constexpr ExceptionWording kBracketed{.before = L"std::exception [", .after = L"]"};
inline constexpr ExceptionWording kBracketedTight{.before = L"std::exception[", .after = L"]"};

// Logs the exception that is being handled. Only for use inside a catch block.
void LogCurrentException(const LogSite& site, const ExceptionWording& wording = kUnexpected) noexcept;

// The body's result, or `onException` after logging what it threw.
template <class Body>
std::invoke_result_t<Body> Guard(const LogSite& site, std::type_identity_t<std::invoke_result_t<Body>> onException,
                                 Body&& body, const ExceptionWording& wording = kUnexpected) noexcept {
    try {
        return body();
    } catch (...) {
        LogCurrentException(site, wording);
        return onException;
    }
}

// For a body without a result: false when it threw.
template <std::invocable Body>
bool Guard(const LogSite& site, Body&& body, const ExceptionWording& wording = kUnexpected) noexcept {
    const auto run = [&] {
        body();
        return true;
    };
    return Guard(site, false, run, wording);
}

}  // namespace ostrivan
