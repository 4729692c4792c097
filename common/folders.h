// The product's folders, and creating, listing and removing folders. Paths carry no trailing backslash.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/handle.h"

namespace ostrivan {

// The folder of the library or program that holds the calling code.
const wchar_t* GetModuleFolder();
std::wstring InModuleFolder(std::wstring_view name);

// The machine's common application-data folder, and the product's own folder in it. Neither call creates anything;
// both give an empty text when Windows cannot name the folder.
std::wstring GetCommonAppDataFolder();
std::wstring GetDataFolder();
// What GetDataFolder appends to the common application-data folder.
inline constexpr wchar_t kDataFolderInCommonAppData[] = L"\\Velmora\\Velmora Ostrivan";
// A path in the data folder: `path` (one or more levels) after it. Empty when Windows cannot name the folder, which
// every use must take as "no such place": appended to anyway, it would lead to the root of the current drive.
std::wstring InDataFolder(std::wstring_view path);

// Windows' System32 folder, and a folder by its CSIDL. Both give an empty text when Windows cannot name the folder.
std::wstring GetSystemFolder();
std::wstring GetShellFolder(int id);

bool IsFolder(const std::wstring& path);
// A symbolic link, a junction or another reparse point.
bool IsLink(const std::wstring& path);
bool PathExists(const std::wstring& path);

// One level only; false for a folder that exists.
bool CreateFolder(const std::wstring& path);
// Every missing level; true when the folder exists afterwards.
bool CreateFolders(const std::wstring& path);

// One level of a folder of the service's own in a place where every user may write, such as the data folder: made so
// that only SYSTEM and the Administrators may use it. One that is there already is used as it is when SYSTEM or the
// Administrators own it, never when a user made it or it is a link or another reparse point. True when the folder is
// there afterwards.
bool CreateServiceFolder(const std::wstring& path);

// An empty folder only.
bool RemoveFolder(const std::wstring& path);
// A file, or a folder with all that it holds. A link or junction is removed itself and never entered. Removes what it
// can; true when nothing is left at `path`.
bool RemoveTree(const std::wstring& path);

// A name that stays inside the folder that it is appended to: no separator, drive, stream, wildcard or dot name.
bool IsPlainFileName(std::wstring_view name);

// The full form of a path that a user named for a file on a drive (D:\Reports\a.txt) or a share, when each of its
// levels is a plain name and none that exists is a link or another reparse point. Nothing for a relative path, a device
// or a stream.
std::optional<std::wstring> PlainFilePath(const std::wstring& path);
// Whether an open file is the plain file `name` in an open folder: no link or other reparse point, the file's only
// name, and that very entry of the folder rather than what a link there leads to. What a path showed before the file
// was opened need not hold for what was opened, since Windows and Wine follow links as they open. The file's handle
// needs FILE_READ_ATTRIBUTES.
bool IsPlainFileIn(HANDLE file, HANDLE folder, std::wstring_view name);

// The entries that match a path with wildcards, such as L"C:\\Log\\*.log", without "." and "..".
std::vector<WIN32_FIND_DATAW> FindFiles(const std::wstring& pattern);

// Walks one folder entry by entry, "." and ".." included.
class FileFinder {
public:
    struct Entry {
        wchar_t name[MAX_PATH];
        DWORD sizeHigh;
        DWORD sizeLow;
    };

    // The search, which the finder owns; null when the path is too long or cannot be listed.
    const FindHandle* First(const std::wstring& folder);
    // Valid until the next call; null after the last entry.
    const Entry* Next(const FindHandle* search);

private:
    WIN32_FIND_DATAW current_{};
    Entry entry_{};
    FindHandle search_;
};

}  // namespace ostrivan
