// The helper's own log, Zammet.log. It runs in the user's session, so it stays away from the service's logger.
//
// Several helpers may write it in turn, so each line is appended in one write to a file that is opened for that line
// alone. Like the service's, the log keeps its newest lines in two files of 1 MiB: a line that finds Zammet.log full
// first moves it to Zammet.old.log, in place of the one before, and begins Zammet.log anew.
#pragma once

#include <sstream>
#include <string>

#include "common/handle.h"
#include "common/owned.h"

// As the service's log statements: they never throw and leave the thread's last error alone.
#define ZAMMET_INFO(message) ZAMMET_LOG("INF", message)
#define ZAMMET_ERROR(message) ZAMMET_LOG("ERR", message)

#define ZAMMET_LOG(level, message) ZAMMET_LOG_AS(__func__, level, message)

// For shared code that logs in the name of the function that called it.
#define ZAMMET_LOG_AS(function, level, message)                                                                       \
    do {                                                                                                              \
        const ScopeExit restore([error = GetLastError()] { SetLastError(error); });                                   \
        try {                                                                                                         \
            const std::wstring text = (std::wostringstream() << message).str();                                       \
            LightLogger().WriteLinePrefix(level, std::string(kLogScope) + (function), __LINE__) << text << std::endl; \
        } catch (...) {                                                                                               \
        }                                                                                                             \
    } while (false)

namespace ostrivan::clean {

// What goes before a function's name. A class whose lines carry its name declares one of its own.
inline constexpr char kLogScope[] = "";

// Made for one line, which it writes as it ends, so that the file is never held open. The line is dropped when the
// file cannot be opened, or is full and cannot be moved aside.
class LightLogger {
public:
    LightLogger() = default;
    virtual ~LightLogger();

    // The caller adds the message and the end of the line.
    std::wostream& WriteLinePrefix(std::string_view level, std::string_view function, int line);

private:
    std::wostringstream line_;
};

}  // namespace ostrivan::clean
