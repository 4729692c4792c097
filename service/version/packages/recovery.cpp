// Ending a module update, and cleaning up after one that was cut off.
//
// A backup folder means "put these files back". Deleting it takes many steps, and putting back only what an
// interrupted deletion left would mix old files with new ones. So a finished update first writes a mark into the
// folder, which is deleted last; a marked backup is never restored.
#include "common/files.h"
#include "common/folders.h"
#include "common/text.h"
#include "service/version/packages/function_manager.h"
#include "service/version/packages/package_names.h"

namespace ostrivan {
namespace {

constexpr wchar_t kCommitMark[] = L"update.committed";

void DiscardCommittedBackup(const std::wstring& folder) {
    bool emptied = true;
    for (const auto& entry : FindFiles(folder + L"\\*")) {
        if (std::wstring_view(entry.cFileName) != kCommitMark) emptied &= RemoveTree(folder + L"\\" + entry.cFileName);
    }
    if (emptied) RemoveTree(folder);
}

}  // namespace

void FunctionManager::_DeleteDirectoryRecursively(const std::wstring& folder) {
    if (IsFolder(folder)) RemoveTree(folder);
}

bool FunctionManager::_CommitBackup(const std::wstring& backupFolder) {
    const std::wstring mark = backupFolder + L"\\" + kCommitMark;
    if (const Handle file = OpenFileForMode(mark, kWriteAnew)) {
        FlushFileBuffers(file.get());
    } else {
        LOG_ERROR(L"Failed to commit the update, path: " << mark << L", error: " << GetLastError());
        return false;
    }
    DiscardCommittedBackup(backupFolder);
    return true;
}

bool FunctionManager::_SettleBackup(const std::wstring& moduleFolder, const std::wstring& backupFolder) {
    if (!IsFolder(backupFolder) || IsLink(backupFolder)) {  // it holds nothing of ours
        _DeleteDirectoryRecursively(backupFolder);
        return true;
    }
    if (PathExists(backupFolder + L"\\" + kCommitMark)) {
        DiscardCommittedBackup(backupFolder);
        return true;
    }
    FileList files;
    const bool listed = _CollectFilesRecursively(backupFolder, L"", files);
    // After a failure the folder holds the only copy of the old files, for the next start to try again.
    if (!RollbackOldFiles(moduleFolder, backupFolder, files, /*restore=*/true) || !listed) return false;
    _DeleteDirectoryRecursively(backupFolder);
    return true;
}

bool FunctionManager::RollbackFromBackupFolders() {
    bool restored = true;
    for (const auto& entry : FindFiles(InModuleFolder(L"*"))) {
        if (Contains(entry.cFileName, kBackupFolderMarker)) {
            restored &= _SettleBackup(GetModuleFolder(), InModuleFolder(entry.cFileName));
        } else if (Contains(entry.cFileName, kWorkFolderMarker)) {
            _DeleteDirectoryRecursively(InModuleFolder(entry.cFileName));
        }
    }
    return restored;
}

bool FunctionManager::DeleteWorkFolders() {
    const std::wstring data = GetDataFolder();
    if (data.empty()) return true;  // no data folder, so no work folder in it
    const std::wstring dataFolder = data + L"\\";
    for (const auto& entry : FindFiles(dataFolder + L"*")) {
        if (Contains(entry.cFileName, kWorkFolderMarker)) _DeleteDirectoryRecursively(dataFolder + entry.cFileName);
    }
    return true;
}

}  // namespace ostrivan
