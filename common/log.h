// Logging in one line:
//
//     LOG_ERROR(L"Failed to open device, path: " << path << L", err: " << GetLastError());
//
// The statement finds the logger and supplies source line, "Class::Method" and module tag. It never throws, and it
// leaves the thread's last error alone. Narrow texts are taken as UTF-8; bytes and enums print as numbers.
#pragma once

#include <concepts>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>

#include "common/log_site.h"
#include "interfaces/log/logger.h"

// The tag of the library that holds the code (LOG_TAG in its CMakeLists.txt). The macros look the name up where they
// stand, so a class or a namespace that logs under another tag declares a kLogTag of its own.
extern const wchar_t* const kLogTag;

// Where a line comes from. LOG_SITE_AS is for shared code that logs in the name of another function.
#define LOG_SITE LOG_SITE_AS(__PRETTY_FUNCTION__)
#define LOG_SITE_AS(function) (::ostrivan::LogSite{__LINE__, function, kLogTag})

#define LOG_AT(site, level, message)        \
    do {                                    \
        try {                               \
            ::ostrivan::LogLine logLine;    \
            logLine << message;             \
            logLine.Write((site), (level)); \
        } catch (...) {                     \
        }                                   \
    } while (false)

#define LOG_VERBOSE(message) LOG_AT(LOG_SITE, ::ostrivan::kLogVerbose, message)
#define LOG_DEBUG(message) LOG_AT(LOG_SITE, ::ostrivan::kLogDebug, message)
#define LOG_INFO(message) LOG_AT(LOG_SITE, ::ostrivan::kLogInfo, message)
#define LOG_ERROR(message) LOG_AT(LOG_SITE, ::ostrivan::kLogError, message)
#define LOG_CRITICAL(message) LOG_AT(LOG_SITE, ::ostrivan::kLogCritical, message)

// Every line counts against the budget of whom the thread works for (interfaces/log/logger.h). For a line that a
// client can cause as often as it likes, such as the refusal of its request, the same line from the same place for
// the same client is written once a minute at most, with the count of those held back. The client is the one that
// the thread works for:
//
//     LOG_REFUSAL(L"Failed to parse the message");
//
// A failure, LOG_ERROR or LOG_CRITICAL, on a thread that works for a client is folded so without being asked.
//
// A line written for someone other than the thread's asker names it with the _FOR forms: a LogAsker, or the
// RequestContext of the request that caused it (common/request_asker.h).
#define LOG_REPEATABLE_FOR(site, asker, level, message)                              \
    do {                                                                             \
        try {                                                                        \
            ::ostrivan::LogLine logLine;                                             \
            logLine << message;                                                      \
            logLine.WriteRepeatable((site), ::ostrivan::LogAskerOf(asker), (level)); \
        } catch (...) {                                                              \
        }                                                                            \
    } while (false)
#define LOG_REPEATABLE_AT(site, level, message) \
    LOG_REPEATABLE_FOR(site, ::ostrivan::LogAsker::OfThread(), level, message)
#define LOG_REFUSAL(message) LOG_REPEATABLE_AT(LOG_SITE, ::ostrivan::kLogError, message)
#define LOG_REFUSAL_FOR(asker, message) LOG_REPEATABLE_FOR(LOG_SITE, asker, ::ostrivan::kLogError, message)

namespace ostrivan {

// The process's logger, or null when Logger.dll or its logger is missing.
ILogMsg* GetLoggerInstance() noexcept;

inline const LogAsker& LogAskerOf(const LogAsker& asker) {
    return asker;
}

// The text of one log statement while it is being put together.
class LogLine {
public:
    LogLine();
    ~LogLine();

    template <class Value>
    LogLine& operator<<(const Value& value) {
        if constexpr (std::is_convertible_v<const Value&, std::string_view>) {
            AppendUtf8(value);
        } else if constexpr (std::is_enum_v<Value>) {
            *stream_ << +static_cast<std::underlying_type_t<Value>>(value);
        } else if constexpr (std::same_as<Value, unsigned char> || std::same_as<Value, signed char>) {
            *stream_ << +value;
        } else {
            *stream_ << value;
        }
        return *this;
    }

    void Write(const LogSite& site, unsigned level) const;
    // The same, unless lines like it from the site for that asker are being held back.
    void WriteRepeatable(const LogSite& site, const LogAsker& asker, unsigned level);

private:
    void AppendUtf8(const char* text);
    void AppendUtf8(std::string_view text);

    unsigned long lastError_;
    std::unique_ptr<std::wostream> stream_;
};

}  // namespace ostrivan
