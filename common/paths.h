// Taking a path apart at its last backslash, without asking the file system.
#pragma once

#include <windows.h>

#include <string>

namespace ostrivan {

// Both give the whole text when it has no backslash.
inline std::wstring FolderOf(const std::wstring& path) {
    return path.substr(0, path.rfind(L'\\'));
}
inline std::wstring FileNameOf(const std::wstring& path) {
    return path.substr(path.rfind(L'\\') + 1);
}

// Whether the error says that the file, or a folder on the way to it, does not exist.
inline bool IsNotFound(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace ostrivan
