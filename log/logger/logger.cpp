#include "interfaces/log/logger.h"

#include <atomic>
#include <mutex>

#include "common/folders.h"
#include "common/guard.h"
#include "common/log_columns.h"
#include "common/log_file.h"
#include "common/repeated_lines.h"
#include "log/logger/line_budget.h"
#include "log/logger/log_level.h"
#include "platform/clock.h"

namespace ostrivan {
namespace {

using logger::LineBudget;
using logger::LineSite;
using logger::PendingLine;
using logger::RepeatedLines;

// Whom the thread's lines count against: no one until it is bound. Trivial, so that it needs no destructor at a
// thread's end, nor at the library's unloading.
thread_local LogAsker boundAsker;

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
    ~LoggerImp() {
        // What is held back is said before the log closes, not dropped unsaid.
        const std::lock_guard lock(mutex_);
        now_ = platform::Clock().Ticks();
        Pass(repeated_.Due(now_, true));
        for (const PendingLine& count : budget_.Due(now_, true)) WriteCounted(count);
    }

    void Log(int line, const wchar_t* function, const wchar_t* module, unsigned level, const wchar_t* text) override {
        LogFor(boundAsker, kLogPlain, line, function, module, level, text);
    }

    void LogFor(const LogAsker& asker, unsigned how, int line, const wchar_t* function, const wchar_t* module,
                unsigned level, const wchar_t* text) {
        if (level < minimumLevel_) return;
        try {
            const LogAsker& who = asker.kind == LogAsker::Kind::kThread ? boundAsker : asker;
            const std::lock_guard lock(mutex_);
            now_ = platform::Clock().Ticks();
            if (how == kLogRepeatable || IsClientsFailure(who, level)) {
                Pass(repeated_.Admit(who, LineSite{line, function, module}, level, text, now_));
            } else {
                Pass(repeated_.Due(now_));
                Pass(who, line, function, module, level, text);
            }
        } catch (const std::exception&) {
            // The line is lost: there is nowhere to report that.
        }
    }

private:
    // A failure that a client's request meets, in any library, a client can cause as often as it likes (a wrong
    // password, a drive that it names and that is not there), so it is folded as a refusal is, or one repeated
    // failure would take the user's budget, and the user's other lines of the minute with it.
    static bool IsClientsFailure(const LogAsker& asker, unsigned level) {
        using Kind = LogAsker::Kind;
        return level >= kLogError &&
               (asker.kind == Kind::kUser || asker.kind == Kind::kSession || asker.kind == Kind::kUnknown);
    }

    void Pass(const std::vector<PendingLine>& lines) {
        for (const PendingLine& line : lines) {
            Pass(line.asker, line.site.line, line.site.function.c_str(), line.site.module.c_str(), line.level,
                 line.text.c_str());
        }
    }

    // Writes the line if its room's budget admits it, after the counts that are due.
    void Pass(const LogAsker& asker, int line, const wchar_t* function, const wchar_t* module, unsigned level,
              const wchar_t* text) {
        std::vector<PendingLine> counts;
        std::wstring& whole = StartLine(line, function, module, level, text);
        const bool admitted = budget_.Admit(asker, WholeBytes(whole), now_, counts);
        if (counts.empty() && admitted) return Write(whole);
        for (const PendingLine& count : counts) WriteCounted(count);
        if (admitted) return Write(StartLine(line, function, module, level, text));
        budget_.HoldBack({asker, {line, function, module}, level, text}, now_);
    }

    // A count, which its room's budget carries but never holds back: there is one a minute at most.
    void WriteCounted(const PendingLine& count) {
        std::wstring& whole = StartLine(count.site.line, count.site.function.c_str(), count.site.module.c_str(),
                                        count.level, count.text.c_str());
        budget_.Charge(count.asker, WholeBytes(whole), now_);
        Write(whole);
    }

    std::wstring& StartLine(int line, const wchar_t* function, const wchar_t* module, unsigned level,
                            const wchar_t* text) {
        std::wstring& whole =
            columns_.StartLine(LevelName(level), module, function, std::to_wstring(static_cast<unsigned>(line)));
        return whole.append(text).append(L"\r\n");
    }

    static uint64_t WholeBytes(const std::wstring& whole) { return whole.size() * sizeof(wchar_t); }

    void Write(const std::wstring& whole) { file_.Write(ByteView::Of(whole.data(), whole.size() * sizeof(wchar_t))); }

    const uint8_t minimumLevel_ = ReadConfiguredLogLevel().value_or(kLogInfo);
    LogFile file_{InModuleFolder(L"Log"), L"VOSVC_", /*byte-order mark of UTF-16*/ {0xFF, 0xFE}};
    LogColumns<wchar_t> columns_;
    RepeatedLines repeated_;
    LineBudget budget_;
    std::chrono::milliseconds now_{};  // the clock's ticks for the line being written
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

void BindAsker(const LogAsker* asker, LogAsker* before) {
    *before = boundAsker;
    boundAsker = asker->kind == LogAsker::Kind::kThread ? LogAsker{} : *asker;
}

void CurrentAsker(LogAsker* asker) {
    *asker = boundAsker;
}

void LogAs(const LogAsker* asker, unsigned how, int line, const wchar_t* function, const wchar_t* module,
           unsigned level, const wchar_t* text) {
    if (ILogMsg* logger = owner.Get(LOG_SITE)) {
        static_cast<LoggerImp*>(logger)->LogFor(*asker, how, line, function, module, level, text);
    }
}

constexpr LogAskers kAskers{.bind = BindAsker, .current = CurrentAsker, .log = LogAs};

}  // namespace

void GetLogger(ILogMsg** out) {
    if (ILogMsg* logger = owner.Get(LOG_SITE)) *out = logger;
}

void GetLogAskers(const LogAskers** out) {
    if (owner.Get(LOG_SITE)) *out = &kAskers;
}

}  // namespace ostrivan
