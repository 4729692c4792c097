#include "common/log.h"

#include <windows.h>

#include <atomic>
#include <sstream>

#include "common/fault_guard.h"
#include "common/log_asker.h"
#include "common/text.h"

namespace ostrivan {
namespace {

// This library's reference to Logger.dll. It takes no lock, because the logger's own creation passes through here.
// When the library, its export or a call of it fails, the binding stays failed: no line loads the library again or
// calls a logger that has faulted once.
class LoggerDll {
public:
    ~LoggerDll() {
        getLogger_ = nullptr;
        getLogAskers_ = nullptr;
        if (const HMODULE module = module_.exchange(nullptr)) FreeLibrary(module);
    }

    ILogMsg* CallGetLogger() {
        if (state_ == kUnbound) Bind();
        const auto getLogger = getLogger_.load();
        if (state_ != kBound || !getLogger) return nullptr;
        ILogMsg* logger = nullptr;
        if (!CatchFaults([&] { getLogger(&logger); })) {
            state_ = kFailed;
            return nullptr;
        }
        return logger;
    }

    // The table of the second export, or null where this Logger.dll has none.
    const LogAskers* CallGetLogAskers() {
        if (state_ == kUnbound) Bind();
        const auto getLogAskers = getLogAskers_.load();
        if (state_ != kBound || !getLogAskers) return nullptr;
        const LogAskers* askers = nullptr;
        if (!CatchFaults([&] { getLogAskers(&askers); })) {
            state_ = kFailed;
            return nullptr;
        }
        return askers;
    }

private:
    enum State { kUnbound, kBound, kFailed };

    void Bind() {
        const HMODULE module = LoadLibraryA("Logger.dll");
        const auto getLogger =
            module
                ? reinterpret_cast<decltype(&GetLogger)>(reinterpret_cast<void*>(GetProcAddress(module, "GetLogger")))
                : nullptr;
        if (!getLogger) {
            if (module) FreeLibrary(module);
            state_ = kFailed;
            return;
        }
        getLogAskers_ =
            reinterpret_cast<decltype(&GetLogAskers)>(reinterpret_cast<void*>(GetProcAddress(module, "GetLogAskers")));
        getLogger_ = getLogger;
        if (module_.exchange(module)) FreeLibrary(module);  // another thread was first: keep one reference
        State unbound = kUnbound;
        state_.compare_exchange_strong(unbound, kBound);
    }

    std::atomic<HMODULE> module_;
    std::atomic<decltype(&GetLogger)> getLogger_;
    std::atomic<decltype(&GetLogAskers)> getLogAskers_;
    std::atomic<State> state_{kUnbound};
};

constinit LoggerDll loggerDll;

// "int ostrivan::{anonymous}::Reader<T>::Read(int)::<lambda()>" gives "Reader::Read". Namespaces are told from
// classes by their lower-case first letter.
std::string ClassAndMethod(std::string_view signature) {
    std::string name;
    int templateDepth = 0;
    for (const char c : signature) {
        if (c == '<') ++templateDepth;
        if (templateDepth == 0 && c == '(') break;
        if (templateDepth == 0) name += c;
        if (c == '>') --templateDepth;
    }
    name.erase(0, name.find_last_of(" *&") + 1);
    while (Contains(name, "::") && !(name[0] >= 'A' && name[0] <= 'Z')) name.erase(0, name.find("::") + 2);
    return name;
}

}  // namespace

ILogMsg* GetLoggerInstance() noexcept {
    try {
        return loggerDll.CallGetLogger();
    } catch (...) {
        return nullptr;
    }
}

LogLine::LogLine() : lastError_(GetLastError()), stream_(std::make_unique<std::wostringstream>()) {
    SetLastError(lastError_);
}

LogLine::~LogLine() {
    stream_.reset();
    SetLastError(lastError_);
}

void LogLine::AppendUtf8(const char* text) {
    if (text) AppendUtf8(std::string_view(text));
}

void LogLine::AppendUtf8(std::string_view text) {
    *stream_ << Utf8ToWide(text);
    SetLastError(lastError_);
}

namespace {

const LogAskers* GetLogAskersInstance() noexcept {
    try {
        return loggerDll.CallGetLogAskers();
    } catch (...) {
        return nullptr;
    }
}

void WriteText(const LogSite& site, const LogAsker& asker, unsigned how, unsigned level, const std::wstring& text) {
    const std::string_view function = site.function;
    const std::wstring name = Utf8ToWide(Contains(function, "(") ? ClassAndMethod(function) : function);
    if (const LogAskers* askers = GetLogAskersInstance()) {
        askers->log(&asker, how, site.line, name.c_str(), site.tag, level, text.c_str());
    } else if (ILogMsg* logger = GetLoggerInstance()) {
        logger->Log(site.line, name.c_str(), site.tag, level, text.c_str());
    }
}

}  // namespace

void LogLine::Write(const LogSite& site, unsigned level) const {
    WriteText(site, LogAsker::OfThread(), kLogPlain, level, static_cast<std::wostringstream&>(*stream_).str());
}

void LogLine::WriteRepeatable(const LogSite& site, const LogAsker& asker, unsigned level) {
    WriteText(site, asker, kLogRepeatable, level, static_cast<std::wostringstream&>(*stream_).str());
}

LogAsker BoundLogAsker() {
    LogAsker asker;
    if (const LogAskers* askers = GetLogAskersInstance()) askers->current(&asker);
    return asker;
}

BindLogAsker::BindLogAsker(const LogAsker& asker) {
    if (const LogAskers* askers = GetLogAskersInstance()) askers->bind(&asker, &before_);
}

BindLogAsker::~BindLogAsker() {
    LogAsker bound;
    if (const LogAskers* askers = GetLogAskersInstance()) askers->bind(&before_, &bound);
}

}  // namespace ostrivan
