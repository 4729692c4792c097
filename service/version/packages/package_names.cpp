#include "service/version/packages/package_names.h"

#include <algorithm>

#include "common/folders.h"
#include "common/text.h"
#include "interfaces/version/update_records.h"

namespace ostrivan {
namespace {

bool BreaksCommandLine(wchar_t character) {
    return character <= L' ' || character == L'"' || character == L'\x7F';
}

}  // namespace

bool IsModuleOf(const std::string& moduleName, const std::string& function) {
    // The server writes the caching package's name in capitals, and its file does not.
    return Contains(moduleName, function) || (function == kCachingFunction && ToUpper(moduleName) == function);
}

std::optional<std::wstring> PackageFileName(const LogSite& site, const std::wstring& url) {
    std::wstring name = url.substr(url.rfind(L'/') + 1);
    // With the backup marker in its name, an unchecked unpack folder would be "restored" at the next start.
    if (std::ranges::any_of(url, BreaksCommandLine) || !IsPlainFileName(name) || name.starts_with(L'.') ||
        Contains(name, kBackupFolderMarker)) {
        LOG_AT(site, kLogError, L"Invalid download URL");
        return std::nullopt;
    }
    return name;
}

}  // namespace ostrivan
