// The moves that make up a module update: old files into the backup folder, new files into place, and back again.
#include <optional>

#include "common/folders.h"
#include "common/text.h"
#include "service/version/packages/file_move.h"
#include "service/version/packages/function_manager.h"

namespace ostrivan {
namespace {

// With its trailing backslash.
std::wstring FolderWithBackslash(const std::wstring& path) {
    // "C:\m\lang\en.json" gives "C:\m\lang\". Without a backslash, rfind gives npos, adding 1
    // wraps to 0, and the result is empty.
    return path.substr(0, path.rfind(L'\\') + 1);
}

// Creates each folder that ends at a backslash of `path` from position `from` on, none longer than `longest`. Gives
// the one that it could not.
std::optional<std::wstring> FirstUncreatable(const std::wstring& path, size_t from, size_t longest = SIZE_MAX) {
    // For "C:\m\lang\en.json" from 0, this visits "C:\", "C:\m\" and "C:\m\lang\", parents before
    // children. The file name has no backslash after it and is never taken for a folder.
    for (size_t end = path.find(L'\\', from); end != path.npos; end = path.find(L'\\', end + 1)) {
        const std::wstring folder = path.substr(0, end + 1);
        // The length is tested first, so a folder that is too long is refused even if it exists.
        if (folder.size() > longest || (!IsFolder(folder) && !CreateFolder(folder))) return folder;
    }
    return std::nullopt;
}

}  // namespace

// `prefix` is the path walked so far, empty or ending in a backslash. The file en.json in the
// subfolder lang is listed as "lang\en.json", which can be appended to the module, unpack or
// backup folder alike. Empty folders leave no trace in the list.
bool FunctionManager::_CollectFilesRecursively(const std::wstring& folder, const std::wstring& prefix,
                                               FileList& files) {
    FileFinder finder;
    // A link gets no search at all, which leaves `complete` false.
    const FindHandle* search = IsLink(folder) ? nullptr : finder.First(folder);
    bool complete = search != nullptr;
    while (const FileFinder::Entry* entry = finder.Next(search)) {
        const std::wstring name = entry->name;
        if (name == L"." || name == L"..") continue;
        const std::wstring path = folder + L"\\" + name;
        if (IsFolder(path)) {
            // The call stands on the right of &=, so it runs even when `complete` is already
            // false. One unreadable subfolder doesn't keep the others from being listed.
            complete &= _CollectFilesRecursively(path, prefix + name + L"\\", files);
        } else {
            files.push_back(prefix + name);
        }
    }
    return complete;
}

// Moves the files instead of copying them, so after success the module folder no longer has them.
// It stops at the first failure and leaves the files moved so far in the backup folder; putting
// them back is up to the caller.
bool FunctionManager::BackupOldFiles(const std::wstring& backupFolder, const std::wstring& moduleFolder,
                                     const FileList& files) {
    for (const std::wstring& file : files) {
        const std::wstring source = moduleFolder + L"\\" + file;
        const std::wstring target = backupFolder + L"\\" + file;
        const bool inSubfolder = Contains(file, L"\\");
        // The search starts behind the backup folder's own backslash. With "C:\b" it starts at 5,
        // so for "C:\b\lang\en.json" only "C:\b\lang\" is created. The backup folder itself must
        // already exist.
        if (const auto folder = FirstUncreatable(target, backupFolder.size() + 1)) {
            LOG_ERROR(L"Failed to create the directory, path: " << *folder);
            return false;
        }
        // The list names the package's files, and one that is new in this version has no old file
        // to save.
        if (!PathExists(source)) {
            if (inSubfolder) LOG_INFO(L"src is empty, path: " << source);
            continue;
        }

        const MoveResult result = MoveOver(LOG_SITE, source, target);
        if (result == MoveResult::kFailed && inSubfolder) {
            LOG_ERROR(L"Failed to move the file, src: " << source << L", dst: " << target << L", error: "
                                                        << GetLastError());
        } else if (result == MoveResult::kFailed) {
            LOG_ERROR(L"Failed to move the file, error: " << Format("0x%lx", GetLastError()));
        }
        // kTargetStays ends the backup as well, not only kFailed.
        if (result != MoveResult::kMoved) return false;
    }
    return true;
}

// Moves one file at a time and checks each DLL once it is in place. A failure leaves the earlier
// files installed, and `moved` tells the caller which ones to undo.
PackageResult FunctionManager::ApplyNewFiles(const std::wstring& moduleFolder, const std::wstring& unpackFolder,
                                             const FileList& files, const std::string& version, FileList& moved) {
    // An empty list would otherwise pass the loop and count as a successful update.
    if (files.empty()) {
        LOG_ERROR(L"The list to move is empty");
        return kEmptyFileList;
    }
    for (const std::wstring& file : files) {
        const std::wstring source = unpackFolder + L"\\" + file;
        const std::wstring target = moduleFolder + L"\\" + file;
        if (!IsFolder(FolderWithBackslash(target)) && !_CreateDirectoryRecursively(target)) {
            LOG_ERROR(L"Failed to create the directory, path: " << FolderWithBackslash(target));
            return kNoTargetFolder;
        }

        const MoveResult result = MoveOver(LOG_SITE, source, target);
        if (result == MoveResult::kTargetStays) return kOldFileStays;
        if (result == MoveResult::kFailed) {
            LOG_ERROR(L"Failed to move, src: " << source << L", dst: " << target << L", error: " << GetLastError());
            return kNewFileNotMoved;
        }
        // Recorded before the version check, so that a DLL with the wrong version is also among
        // the files to undo.
        moved.push_back(file);

        if (!_EndsWithNoCase(target, L"dll")) continue;
        std::string actual;
        if (!GetVersionFromFile(target, actual)) {
            LOG_ERROR(L"Failed to get version information, path: " << target);
            return kNoFileVersion;
        }
        if (actual != version) {
            LOG_ERROR(L"Target version is invalid, expected ver: " << version << L", actual: " << actual);
            return kWrongFileVersion;
        }
    }
    return kPackageOk;
}

// Stops at the first failure but can be run again: a file already deleted, or already moved out of
// the backup folder, is skipped the next time.
bool FunctionManager::RollbackOldFiles(const std::wstring& moduleFolder, const std::wstring& backupFolder,
                                       const FileList& files, bool restore) {
    for (const std::wstring& file : files) {
        const std::wstring installed = moduleFolder + L"\\" + file;
        const std::wstring saved = backupFolder + L"\\" + file;
        if (!restore) {
            if (PathExists(installed) && !RemoveFileOrLog(LOG_SITE, installed)) return false;
            continue;
        }
        if (!PathExists(saved)) continue;  // a file that the package added stays

        const MoveResult result = MoveOver(LOG_SITE, saved, installed);
        if (result == MoveResult::kFailed) {
            LOG_ERROR(L"Failed to move the files, src: " << saved << L", dst: " << installed << L", error: "
                                                         << GetLastError());
        }
        // The files not reached yet are still in the backup folder, so the caller must keep that
        // folder after false.
        if (result != MoveResult::kMoved) return false;
    }
    return true;
}

bool FunctionManager::_CreateDirectoryRecursively(const std::wstring& path) {
    // MAX_PATH is 260, so a folder may have 259 characters, counting its trailing backslash.
    constexpr size_t kLongestFolder = MAX_PATH - 1;
    const auto folder = FirstUncreatable(path, 0, kLongestFolder);
    if (folder) LOG_ERROR(L"Failed to create the folder, path: " << *folder);
    return !folder;
}

bool FunctionManager::_EndsWithNoCase(std::wstring_view text, std::wstring_view suffix) {
    return ToLower(text).ends_with(ToLower(suffix));
}

}  // namespace ostrivan
