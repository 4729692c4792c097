#include "interfaces/log/logger.h"

#include <atomic>
#include <mutex>

#include "common/folders.h"
#include "common/guard.h"
#include "common/log_columns.h"
#include "common/log_file.h"
#include "log/logger/log_level.h"

namespace ostrivan {
namespace {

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

class LoggerImp final : public Implements<ILogMsg> {
public:
    void Log(int line, const wchar_t* function, const wchar_t* module, unsigned level, const wchar_t* text) override {
        if (level < minimumLevel_) return;
        try {
            const std::lock_guard lock(mutex_);
            std::wstring& whole =
                columns_.StartLine(LevelName(level), module, function, std::to_wstring(static_cast<unsigned>(line)));
            whole.append(text).append(L"\r\n");
            file_.Write(ByteView::Of(whole.data(), whole.size() * sizeof(wchar_t)));
        } catch (const std::exception&) {
            // The line is lost: there is nowhere to report that.
        }
    }

private:
    const uint8_t minimumLevel_ = ReadConfiguredLogLevel().value_or(kLogInfo);
    LogFile file_{InModuleFolder(L"Log"), L"VOSVC_", /*byte-order mark of UTF-16*/ {0xFF, 0xFE}};
    LogColumns<wchar_t> columns_;
    std::mutex mutex_;
};

// Creates the logger once, and owns it until the library is unloaded.
class LoggerOwner {
public:
    ~LoggerOwner() {
        closed_ = true;  // other libraries may still log while the process ends
        if (ILogMsg* const logger = logger_.exchange(nullptr)) logger->DeletingDestructor(kDeleteMemory);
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
