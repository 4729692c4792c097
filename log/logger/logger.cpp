#include "interfaces/log/logger.h"

#include <atomic>
#include <mutex>

#include "common/guard.h"
#include "log/logger/log_file.h"
#include "log/logger/log_level.h"
#include "platform/clock.h"

namespace ostrivan {
namespace {

constexpr size_t kLevelWidth = 9;
constexpr size_t kModuleWidth = 18;
constexpr size_t kFunctionWidth = 45;
constexpr size_t kLineNumberWidth = 6;

const wchar_t* LevelName(unsigned level) {
    switch (level) {
        case kLogVerbose: return L"VERBOSE";
        case kLogDebug: return L"DEBUG";
        case kLogInfo: return L"INFO";
        case kLogError: return L"ERROR";
        case kLogCritical: return L"CRITICAL";
        default: return L"UNKNOWN";
    }
}

void AppendPadded(std::wstring& line, std::wstring_view field, size_t width) {
    line += field;
    if (field.size() < width) line.append(width - field.size(), L' ');
}

class LoggerImp final : public ILogMsg {
public:
    void Log(int line, const wchar_t* function, const wchar_t* module, unsigned level, const wchar_t* text) override {
        if (level < minimumLevel_) return;
        try {
            const std::lock_guard lock(mutex_);
            line_ = TimeStamp();
            AppendPadded(line_, LevelName(level), kLevelWidth);
            AppendPadded(line_, module, kModuleWidth);
            AppendPadded(line_, function, kFunctionWidth);
            AppendPadded(line_, std::to_wstring(static_cast<unsigned>(line)), kLineNumberWidth);
            file_.Write(line_.append(text).append(L"\r\n"));
        } catch (const std::exception&) {
            // The line is lost: there is nowhere to report that.
        }
    }

private:
    // Formatting the time costs more than writing the line, so it is done once a second.
    const std::wstring& TimeStamp() {
        const std::time_t now = platform::Clock().Seconds();
        if (std::exchange(stampedAt_, now) != now) {
            const std::tm local = platform::Clock().ToLocal(now);
            wchar_t text[32];
            stamp_.assign(text, std::wcsftime(text, std::size(text), L"%d-%m-%Y %H:%M:%S ", &local));
        }
        return stamp_;
    }

    const uint8_t minimumLevel_ = ReadConfiguredLogLevel().value_or(kLogInfo);
    LogFile file_;
    std::mutex mutex_;
    std::time_t stampedAt_ = -1;
    std::wstring stamp_;
    std::wstring line_;  // kept for its storage
};

// Creates the logger once, and owns it until the library is unloaded.
class LoggerOwner {
public:
    ~LoggerOwner() {
        closed_ = true;  // other libraries may still log while the process ends
        delete logger_.exchange(nullptr);
    }

    ILogMsg* Get(const LogSite& site) {
        if (ILogMsg* logger = logger_; logger || closed_) return logger;

        // Reporting a failed creation comes back here on the same thread, and must find no logger rather than try
        // again.
        const std::lock_guard lock(mutex_);
        if (!logger_ && !std::exchange(creating_, true)) {
            Guard(site, [&] { logger_ = new LoggerImp; });
            creating_ = false;
        }
        return logger_;
    }

private:
    std::atomic<ILogMsg*> logger_ = nullptr;
    std::atomic<bool> closed_ = false;
    std::recursive_mutex mutex_;
    bool creating_ = false;
};

LoggerOwner owner;

}  // namespace

void GetLogger(ILogMsg** out) {
    if (ILogMsg* logger = owner.Get(LOG_SITE)) *out = logger;
}

}  // namespace ostrivan
