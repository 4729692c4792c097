// The user interface's log: the files "Log\VOUI_<seconds>.log" of the application folder. Any thread may write.
//
//     UI_LOG(kUiError, "WriteFile Failed error:" << GetLastError());
//
// The statement never throws, and it leaves the thread's last error alone.
#pragma once

#include <mutex>
#include <sstream>
#include <string>

#include "common/log_columns.h"
#include "common/log_file.h"

// In the name of the member of TrovaneE that holds the statement, or of the named one.
#define UI_LOG(level, message) UI_LOG_AS(__func__, level, message)
#define UI_LOG_AS(member, level, message)                                                              \
    do {                                                                                               \
        const DWORD lastError = GetLastError();                                                        \
        try {                                                                                          \
            std::ostringstream logText;                                                                \
            SetLastError(lastError);                                                                   \
            logText << message;                                                                        \
            ::ostrivan::UiLog::Instance().Write(level, std::string("TrovaneE::") + (member), __LINE__, \
                                                logText.str().c_str());                                \
        } catch (...) {                                                                                \
        }                                                                                              \
        SetLastError(lastError);                                                                       \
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

private:
    UiLog();

    std::mutex mutex_;
    LogFile file_;
    LogColumns<char> columns_;
    bool failed_ = false;
};

}  // namespace ostrivan
