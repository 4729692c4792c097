// The user interface's log: the files "Log\VOUI_<seconds>.log" of the application folder. Any thread may write.
//
//     UI_LOG(kUiError, "WriteFile Failed error:" << GetLastError());
//
// The statement never throws, and it leaves the thread's last error alone. A line that another process can cause as
// often as it likes is written with UI_LOG_REFUSAL_AS, once a minute for each process that causes it, with a count of
// those held back (common/repeated_lines.h), so that no process can push the rest out of the two files.
#pragma once

#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "common/log_columns.h"
#include "common/log_file.h"
#include "common/repeated_lines.h"
#include "interfaces/log/logger.h"

// In the name of the member of TrovaneE that holds the statement, or of the named one.
#define UI_LOG(level, message) UI_LOG_AS(__func__, level, message)
#define UI_LOG_AS(member, level, message)                                                                           \
    UI_LOG_TEXT(message, ::ostrivan::UiLog::Instance().Write(level, std::string("TrovaneE::") + (member), __LINE__, \
                                                             logText.str().c_str()))
// At "ERR", for the process of `asker` (a LogAsker). `member` must be a literal: a held-back line is written later.
#define UI_LOG_REFUSAL_AS(member, asker, message) \
    UI_LOG_TEXT(message, ::ostrivan::UiLog::Instance().WriteRefusal((asker), (member), __LINE__, logText.str()))

// Puts the message together in `logText` and runs `write`; keeps the thread's last error, and swallows what is thrown.
#define UI_LOG_TEXT(message, write)             \
    do {                                        \
        const DWORD lastError = GetLastError(); \
        try {                                   \
            std::ostringstream logText;         \
            SetLastError(lastError);            \
            logText << message;                 \
            write;                              \
        } catch (...) {                         \
        }                                       \
        SetLastError(lastError);                \
    } while (false)

namespace ostrivan {

inline constexpr char kUiCritical[] = "CRI";
inline constexpr char kUiError[] = "ERR";
inline constexpr char kUiInfo[] = "INF";
inline constexpr char kUiVerbose[] = "VER";

class UiLog {
public:
    static UiLog& Instance();

    // A failure is reported to nobody, and after a failed write nothing more is written.
    void Write(const char* level, const std::string& function, int line, const char* message);
    // The lines that are due of those held back, then this one unless it is held back, at "ERR".
    void WriteRefusal(const LogAsker& asker, const char* member, int line, const std::string& message);

private:
    UiLog();

    // Refusals, at "ERR". These two are called with mutex_ held, which guards repeated_ as well as the file.
    void WriteHeldBack(const std::vector<logger::RepeatedLines::Line>& lines);
    void WriteLine(const char* level, const std::string& function, int line, const char* message);

    std::mutex mutex_;
    LogFile file_;
    LogColumns<char> columns_;
    bool failed_ = false;
    // The UI log's own, which lives as long as the log; not for two threads at once, so under mutex_.
    logger::RepeatedLines repeated_;
};

}  // namespace ostrivan
