#include "napi_modules/vostrel/ui_log.h"

#include "common/folders.h"
#include "common/text.h"
#include "platform/clock.h"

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
        WriteHeldBack(repeated_.Due(platform::Clock().Ticks()));
        WriteLine(level, function, line, message);
    } catch (const std::exception&) {
        // The line is lost: there is nowhere to report that.
    }
}

void UiLog::WriteRefusal(const LogAsker& asker, const char* member, int line, const std::string& message) {
    try {
        const logger::LineSite site{.line = line, .function = Utf8ToWide(member), .module = L"OSTUI"};
        const std::lock_guard lock(mutex_);
        WriteHeldBack(repeated_.Admit(asker, site, 0, Utf8ToWide(message), platform::Clock().Ticks()));
    } catch (const std::exception&) {
        // As in Write.
    }
}

void UiLog::WriteHeldBack(const std::vector<logger::RepeatedLines::Line>& lines) {
    for (const logger::RepeatedLines::Line& due : lines) {
        WriteLine(kUiError, "TrovaneE::" + WideToUtf8(due.site.function), due.site.line, WideToUtf8(due.text).c_str());
    }
}

void UiLog::WriteLine(const char* level, const std::string& function, int line, const char* message) {
    if (failed_) return;
    std::string& text = columns_.StartLine(level, "OSTUI", function, std::to_string(line));
    text.append(message).append("\n");
    failed_ = !file_.Write(ByteView::Of(text));
}

}  // namespace ostrivan
