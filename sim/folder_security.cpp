/*
 * Keeps access records beside real folders and compares paths in one form, full and in lower case.
 * CreateProtectedFolder and LetUserWrite add to their lists under the mutex, and the getters
 * return copies, so no caller holds a reference into a growing list. IsServiceOwned reads
 * madeByUsers without the lock.
 */
#include "sim/folder_security.h"

#include <algorithm>

#include "common/handle.h"
#include "common/text.h"
#include "sim/sessions.h"

namespace ostrivan::sim {

std::wstring FullLowerPathOf(HANDLE file) {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetFinalPathNameByHandleW(file, path, MAX_PATH, VOLUME_NAME_DOS);
    // For a buffer that is too short, Windows returns the size it needs, so a large length means
    // failure just as 0 does.
    if (length == 0 || length >= MAX_PATH) return {};
    std::wstring text = path;
    // "\\?\C:\Data" becomes "c:\data", the form that FullLowerPath gives.
    if (text.starts_with(L"\\\\?\\")) text.erase(0, 4);
    return ToLower(text);
}

std::wstring FullLowerPath(const std::wstring& path) {
    wchar_t full[MAX_PATH] = {};
    const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
    return ToLower(length > 0 && length < MAX_PATH ? full : path);
}

std::optional<uint64_t> FileIndexOf(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file, &information)) return std::nullopt;
    // The high half is widened before the shift, which would otherwise lose it: high 1 and low 5
    // give 0x100000005.
    return uint64_t{information.nFileIndexHigh} << 32 | information.nFileIndexLow;
}

std::optional<uint64_t> FileIndexOf(const std::wstring& path) {
    // Folders can be opened only with backup semantics. Full sharing keeps this short look from
    // blocking others.
    const Handle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return file ? FileIndexOf(file.get()) : std::nullopt;
}

bool LiesIn(const std::wstring& path, std::span<const std::wstring> folders) {
    const std::wstring full = FullLowerPath(path);
    // The added backslash keeps siblings apart: "c:\data" contains "c:\data\a" but not
    // "c:\database".
    return std::ranges::any_of(
        folders, [&](const std::wstring& folder) { return full == folder || full.starts_with(folder + L"\\"); });
}

std::vector<std::wstring> FolderSecurity::ProtectedFolders() const {
    const std::lock_guard lock(mutex_);
    return protectedFolders_;
}

std::vector<FolderSecurity::UserWrite> FolderSecurity::UserWrites() const {
    const std::lock_guard lock(mutex_);
    return userWrites_;
}

bool FolderSecurity::IsProtected(const std::wstring& path) const {
    const std::lock_guard lock(mutex_);
    return LiesIn(path, protectedFolders_);
}

bool FolderSecurity::CreateProtectedFolder(const wchar_t* path) {
    // A folder that already exists makes this fail, and it is then not recorded as protected.
    if (!CreateDirectoryW(path, nullptr)) return false;
    const std::lock_guard lock(mutex_);
    protectedFolders_.push_back(FullLowerPath(path));
    return true;
}

bool FolderSecurity::LetUserWrite(HANDLE file, HANDLE token) {
    const std::wstring path = FullLowerPathOf(file);
    if (path.empty()) return false;
    const std::lock_guard lock(mutex_);
    userWrites_.push_back({path, Sessions::UserOf(token)});
    return true;
}

bool FolderSecurity::IsServiceOwned(const wchar_t* path) {
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) return false;
    const std::wstring full = FullLowerPath(path);
    // The match is exact, unlike that of LiesIn: a file in a user's folder has to be listed
    // itself.
    return std::ranges::none_of(madeByUsers, [&](const std::wstring& made) { return full == made; });
}

extern "C" platform::IFolderSecurity* GetPlatformFolderSecurity() {
    return &Computer::Current().Component<FolderSecurity>();
}

}  // namespace ostrivan::sim
