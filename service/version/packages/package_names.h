// The names of the files and folders that a package gives rise to.
#pragma once

#include <optional>
#include <string>

#include "common/log.h"

namespace ostrivan {

// The start-up clean-up knows what an interrupted update left behind by these parts of a folder's name alone.
inline constexpr wchar_t kWorkFolderMarker[] = L"_074765C2D2084E449CC555D7C7F2E7F4";
inline constexpr wchar_t kBackupFolderMarker[] = L"_AC0C5EC9278B4ECDB6A62EFD8F32147F";

// Whether the installed module is one that the server's function stands for.
bool IsModuleOf(const std::string& moduleName, const std::string& function);

// What follows the URL's last slash. Nothing, logged as from `site`, for a URL that could change the download program's
// command line, or whose file name could lead out of the download folder.
std::optional<std::wstring> PackageFileName(const LogSite& site, const std::wstring& url);

}  // namespace ostrivan
