#include "common/folders.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>
#include <array>

#include "common/paths.h"
#include "common/text.h"
#include "platform/folder_security.h"

namespace ostrivan {
namespace {

using PathBuffer = std::array<wchar_t, MAX_PATH>;

PathBuffer FindModuleFolder() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<const wchar_t*>(&FindModuleFolder), &module);
    PathBuffer path{};
    GetModuleFileNameW(module, path.data(), MAX_PATH);
    PathRemoveFileSpecW(path.data());
    return path;
}

// Windows drops trailing dots and blanks, so such a name stands for another: ".. " for "..", "link " for "link".
bool EndsInDotOrBlank(std::wstring_view name) {
    return name.ends_with(L'.') || name.ends_with(L' ');
}

// These lead to a device in whatever folder they stand, and whatever their extension. Windows counts the superscript
// digits one to three as port numbers too.
bool IsDeviceName(std::wstring_view name) {
    const std::wstring stem = ToUpper(Trim(name.substr(0, name.find(L'.'))));
    const bool isPort = stem.size() == 4 && (stem.starts_with(L"COM") || stem.starts_with(L"LPT")) &&
                        std::wstring_view(L"0123456789\u00B9\u00B2\u00B3").find(stem.back()) != std::wstring_view::npos;
    return isPort || stem == L"CON" || stem == L"PRN" || stem == L"AUX" || stem == L"NUL" || stem == L"CONIN$" ||
           stem == L"CONOUT$";
}

}  // namespace

const wchar_t* GetModuleFolder() {
    static const PathBuffer folder = FindModuleFolder();
    return folder.data();
}

std::wstring InModuleFolder(std::wstring_view name) {
    return std::wstring(GetModuleFolder()).append(L"\\").append(name);
}

std::wstring GetSystemFolder() {
    PathBuffer path{};
    return GetSystemDirectoryW(path.data(), MAX_PATH) < MAX_PATH ? path.data() : L"";
}

std::wstring GetShellFolder(int id) {
    PathBuffer path{};
    if (FAILED(SHGetFolderPathW(nullptr, id, nullptr, SHGFP_TYPE_CURRENT, path.data()))) return {};
    return path.data();
}

std::wstring GetCommonAppDataFolder() {
    return GetShellFolder(CSIDL_COMMON_APPDATA);
}

std::wstring GetDataFolder() {
    const std::wstring common = GetCommonAppDataFolder();
    return common.empty() ? common : common + kDataFolderInCommonAppData;
}

std::wstring InDataFolder(std::wstring_view path) {
    const std::wstring data = GetDataFolder();
    return data.empty() ? data : data + L'\\' + std::wstring(path);
}

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsLink(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool PathExists(const std::wstring& path) {
    return PathFileExistsW(path.c_str()) == TRUE;
}

bool CreateFolder(const std::wstring& path) {
    return CreateDirectoryW(path.c_str(), nullptr);
}

bool CreateFolders(const std::wstring& path) {
    if (IsFolder(path)) return true;
    const size_t parentEnd = path.rfind(L'\\');
    if (parentEnd != path.npos) CreateFolders(path.substr(0, parentEnd));
    return CreateFolder(path) || IsFolder(path);
}

bool CreateServiceFolder(const std::wstring& path) {
    if (path.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    auto& security = platform::FolderSecurity();
    if (!PathExists(path) && !IsLink(path)) {
        if (security.CreateProtectedFolder(path.c_str())) return true;
        if (GetLastError() != ERROR_ALREADY_EXISTS) return false;
    }
    // A user who made the folder, or a link in its place, chose who may change what is in it and where it leads.
    if (IsLink(path) || !IsFolder(path) || !security.IsServiceOwned(path.c_str())) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

bool RemoveFolder(const std::wstring& path) {
    return RemoveDirectoryW(path.c_str());
}

bool RemoveTree(const std::wstring& path) {
    // The attributes would be another entry's, and a link could pass for a folder.
    if (EndsInDotOrBlank(path)) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return IsNotFound(GetLastError());
    const bool isLink = attributes & FILE_ATTRIBUTE_REPARSE_POINT;
    if ((attributes & FILE_ATTRIBUTE_READONLY) && !isLink) SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return DeleteFileW(path.c_str());

    if (!isLink) {
        for (const auto& entry : FindFiles(path + L"\\*")) RemoveTree(path + L"\\" + entry.cFileName);
    }
    return RemoveFolder(path);
}

bool IsPlainFileName(std::wstring_view name) {
    return !name.empty() && !EndsInDotOrBlank(name) && !IsDeviceName(name) &&
           name.find_first_of(L"\\/:*?\"<>|") == name.npos &&
           std::ranges::none_of(name, [](wchar_t c) { return c < L' '; });
}

std::optional<std::wstring> PlainFilePath(const std::wstring& path) {
    const auto isDeviceForm = [](std::wstring_view text) {
        return text.starts_with(L"\\\\.\\") || text.starts_with(L"\\\\?\\") || text.starts_with(L"\\??\\");
    };
    std::wstring given = path;
    std::ranges::replace(given, L'/', L'\\');
    if (given.empty() || isDeviceForm(given)) return std::nullopt;

    PathBuffer buffer{};
    const DWORD length = GetFullPathNameW(given.c_str(), MAX_PATH, buffer.data(), nullptr);
    if (length == 0 || length >= MAX_PATH) return std::nullopt;
    const std::wstring full = buffer.data();
    if (isDeviceForm(full)) return std::nullopt;

    // What stands before the first name: D:\ or \\server\share\ (ends with a backslash)
    size_t rootEnd = 0;
    const wchar_t letter = given[0] | 0x20;
    const bool onDrive = given.size() > 2 && letter >= L'a' && letter <= L'z' && given[1] == L':' && given[2] == L'\\';
    if (onDrive && full.size() > 3 && full[1] == L':' && full[2] == L'\\') {
        rootEnd = 3;
    } else if (given.starts_with(L"\\\\") && full.starts_with(L"\\\\")) {
        const size_t share = full.find(L'\\', 2);
        rootEnd = share == full.npos ? full.npos : full.find(L'\\', share + 1);
        if (rootEnd == full.npos || !IsPlainFileName(std::wstring_view(full).substr(2, share - 2)) ||
            !IsPlainFileName(std::wstring_view(full).substr(share + 1, rootEnd - share - 1))) {
            return std::nullopt;
        }
        ++rootEnd;
    } else {
        return std::nullopt;
    }

    for (size_t start = rootEnd; start <= full.size();) {
        const size_t end = std::min(full.find(L'\\', start), full.size());
        if (!IsPlainFileName(std::wstring_view(full).substr(start, end - start))) return std::nullopt;
        if (IsLink(full.substr(0, end))) return std::nullopt;
        start = end + 1;
    }
    return full;
}

namespace {

// Where a handle leads, in the form that GetFullPathNameW gives; empty when Windows cannot say.
std::wstring FinalPathOf(HANDLE file) {
    constexpr DWORD kLongestPath = 32'768;
    std::wstring path(kLongestPath, L'\0');
    const DWORD length = GetFinalPathNameByHandleW(file, path.data(), kLongestPath, FILE_NAME_NORMALIZED);
    if (length == 0 || length >= kLongestPath) return {};
    path.resize(length);
    constexpr std::wstring_view kShare = L"\\\\?\\UNC\\", kLocal = L"\\\\?\\";
    if (path.starts_with(kShare)) return L"\\\\" + path.substr(kShare.size());
    if (path.starts_with(kLocal)) return path.substr(kLocal.size());
    return path;
}

}  // namespace

bool IsPlainFileIn(HANDLE file, HANDLE folder, std::wstring_view name) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file, &information)) return false;
    constexpr DWORD kNoPlainFile = FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY;
    if ((information.dwFileAttributes & kNoPlainFile) || information.nNumberOfLinks != 1) return false;
    std::wstring expected = FinalPathOf(folder);
    if (expected.empty()) return false;
    if (!expected.ends_with(L'\\')) expected += L'\\';
    expected += name;
    const std::wstring reached = FinalPathOf(file);
    return CompareStringOrdinal(reached.c_str(), static_cast<int>(reached.size()), expected.c_str(),
                                static_cast<int>(expected.size()), /*ignoreCase=*/TRUE) == CSTR_EQUAL;
}

std::vector<WIN32_FIND_DATAW> FindFiles(const std::wstring& pattern) {
    std::vector<WIN32_FIND_DATAW> entries;
    WIN32_FIND_DATAW entry;
    const FindHandle search(FindFirstFileW(pattern.c_str(), &entry));
    if (!search) return entries;
    do {
        const std::wstring_view name = entry.cFileName;
        if (name != L"." && name != L"..") entries.push_back(entry);
    } while (FindNextFileW(search.get(), &entry));
    return entries;
}

const FindHandle* FileFinder::First(const std::wstring& folder) {
    if (folder.size() > MAX_PATH) return nullptr;
    current_ = {};
    search_.reset(FindFirstFileW((folder + L"\\*").c_str(), &current_));
    return search_ ? &search_ : nullptr;
}

const FileFinder::Entry* FileFinder::Next(const FindHandle* search) {
    entry_ = {};
    if (!search || current_.cFileName[0] == L'\0') return nullptr;
    std::ranges::copy(current_.cFileName, entry_.name);
    entry_.sizeHigh = current_.nFileSizeHigh;
    entry_.sizeLow = current_.nFileSizeLow;
    if (!FindNextFileW(search->get(), &current_)) current_ = {};
    return &entry_;
}

}  // namespace ostrivan
