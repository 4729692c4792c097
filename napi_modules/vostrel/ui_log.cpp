#include "napi_modules/vostrel/ui_log.h"

#include "common/folders.h"

namespace ostrivan {
namespace {

// The addon lies somewhere below the application's "resources\app\dist" when installed, and below "dist" when not.
std::wstring ApplicationFolder() {
    const std::wstring folder = GetModuleFolder();
    size_t end = folder.find(L"\\resources\\app\\dist");
    if (end == folder.npos) end = folder.find(L"\\dist");
    return folder.substr(0, end);
}

}  // namespace

UiLog::UiLog() : file_(ApplicationFolder() + L"\\Log", L"VOUI_") {}

UiLog& UiLog::Instance() {
    // Never destroyed: workers may log while the process ends.
    static UiLog* const instance = new UiLog;
    return *instance;
}

void UiLog::Write(const char* level, const std::string& function, int line, const char* message) {
    try {
        const std::lock_guard lock(mutex_);
        if (failed_) return;
        std::string& text = columns_.StartLine(level, "OSTUI", function, std::to_string(line));
        text.append(message).append("\n");
        failed_ = !file_.Write(ByteView::Of(text));
    } catch (const std::exception&) {
        // The line is lost: there is nowhere to report that.
    }
}

}  // namespace ostrivan
