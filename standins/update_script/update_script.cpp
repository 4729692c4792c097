#include "standins/update_script/update_script.h"

#include "common/files.h"
#include "common/json.h"
#include "common/text.h"

namespace ostrivan::standins {

std::wstring ScriptPath(std::string_view name) {
    return std::wstring(kScriptFolder) + L"\\" + Utf8ToWide(name);
}

std::wstring PublishedPath(std::wstring_view url) {
    // Without a slash, rfind gives npos, and npos + 1 wraps to 0: the whole text is then the file
    // name.
    return ScriptPath("published\\").append(url.substr(url.rfind(L'/') + 1));
}

void WriteScript(std::string_view name, const Json::Value& steps) {
    ReplaceFileContent(ScriptPath(name) + L".json", WriteJson(steps));
}

Json::Value TakeStep(std::string_view name) {
    Json::Value steps = ParseJson(ReadTextFile(ScriptPath(name) + L".json").value_or("")).value_or(Json::Value());
    // The last step stays in the file and answers all later calls: of steps A and B, the calls get
    // A, B, B. Without a script the result is null.
    if (steps.size() <= 1) return steps[0];
    Json::Value first;
    steps.removeIndex(0, &first);
    WriteScript(name, steps);
    return first;
}

void Record(std::string_view name, std::string_view text) {
    // With only the right to append, each write goes to the file's end, even when several
    // processes have it open.
    const Handle file(CreateFileW(ScriptPath(name).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_ALWAYS, 0, nullptr));
    if (file) WriteAll(file.get(), ByteView::Of(text));
}

}  // namespace ostrivan::standins
