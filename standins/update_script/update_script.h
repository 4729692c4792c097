// The files through which a test scripts the stand-ins of the update path and learns what they saw. They lie in one
// fixed folder, so that it makes no difference which process holds the stand-in. tests/support/updates/ writes them.
#pragma once

#include <string>
#include <string_view>

#include <json/value.h>

namespace ostrivan::standins {

inline constexpr wchar_t kScriptFolder[] = L"C:\\StandIns\\Updates";

// Records, a line for each event.
inline constexpr char kRequestRecord[] = "requests.log";
inline constexpr char kInstallerRecord[] = "installer.log";
inline constexpr char kEngineRecord[] = "engine.log";

// Scripts. The server has one for each message, named after it; see standins/nordask/.
inline constexpr char kTransportScript[] = "transport";
inline constexpr char kDownloadScript[] = "download";
inline constexpr char kEngineScript[] = "engine";

std::wstring ScriptPath(std::string_view name);
// Where the download program finds what the URL names.
std::wstring PublishedPath(std::wstring_view url);

// A script is a list of steps, of which the last one repeats.
void WriteScript(std::string_view name, const Json::Value& steps);
// Null without a script.
Json::Value TakeStep(std::string_view name);

// Adds the text, which brings its own line feed, to a record.
void Record(std::string_view name, std::string_view text);

}  // namespace ostrivan::standins
