// A module's update in two steps: the first leaves a checked package unpacked beside the installed modules, the second
// moves it into place.
#include "common/base64.h"
#include "common/folders.h"
#include "common/guard.h"
#include "common/text.h"
#include "service/version/packages/function_manager.h"
#include "service/version/packages/package_names.h"

namespace ostrivan {
namespace {

// The steps of FunctionAllocateExecute log in its name.
constexpr char kAllocation[] = "FunctionManager::FunctionAllocateExecute";

PackageResult ProbeListing(const std::wstring& folder) {
    FileFinder finder;
    const FindHandle* search = finder.First(folder);
    if (finder.Next(search)) return kPackageOk;
    LOG_AT(LOG_SITE_AS(kAllocation), kLogError,
           L"Failed to " << (search ? L"read" : L"open") << L" the dir, path: " << folder << L", error: "
                         << GetLastError());
    return search ? kFolderNotRead : kFolderNotOpened;
}

PackageResult NoBackupFolder(const std::wstring& folder) {
    LOG_AT(LOG_SITE_AS(kAllocation), kLogError, L"Failed to create the dir, path: " << folder);
    return kNoBackupFolder;
}

}  // namespace

PackageResult FunctionManager::FunctionDownloadAndUnzipExecute(const std::wstring& url, const std::string& hashText,
                                                               std::wstring& moduleFolder, std::wstring& moduleName) {
    const auto fileName = PackageFileName(LOG_SITE, url);
    moduleFolder = GetModuleFolder();
    moduleName = fileName ? fileName->substr(0, fileName->find(L'.')) : L"";
    if (!fileName) return kNotDownloaded;

    const std::wstring unpackFolder = InModuleFolder(moduleName + kWorkFolderMarker);
    const std::wstring downloadFolder = InModuleFolder(L"Feature");
    const std::wstring package = downloadFolder + L"\\" + *fileName;
    const auto create = [&](const std::wstring& folder) {
        if (dirOpHelper_.CreateDir(folder)) return true;
        LOG_ERROR(L"Failed to create the directory, path: " << folder);
        return false;
    };

    const PackageResult outcome = Guard(LOG_SITE, kPackageException, [&] {
        if (!create(unpackFolder)) return kNoWorkFolder;
        if (!create(downloadFolder)) return kNoDownloadFolder;
        PackageResult result = _FetchPackage(LOG_SITE, url, package, Base64Decode(hashText),
                                             L"Failed to download the function", PartialFile::kKeep);
        if (result == kPackageOk) result = _UnpackPackage(LOG_SITE, package, unpackFolder, L"Fail to UNZIP execute_2");
        if (result == kPackageOk) result = _CheckSignatures(LOG_SITE, unpackFolder);
        return result;
    });
    if (outcome != kPackageOk) dirOpHelper_.DeleteAllDirs();
    return outcome;
}

PackageResult FunctionManager::FunctionAllocateExecute(const std::wstring& moduleFolder, const std::wstring& moduleName,
                                                       bool backup, bool discardOnly) {
    const auto finish = [&](PackageResult result) {
        dirOpHelper_.DeleteAllDirs();
        return result;
    };
    if (discardOnly) return finish(kPackageOk);
    if (moduleFolder.empty()) return kNoModuleFolder;

    const std::wstring unpackFolder = moduleFolder + L"\\" + moduleName + kWorkFolderMarker;
    const std::wstring backupFolder = moduleFolder + L"\\" + moduleName + kBackupFolderMarker;
    if (!IsFolder(unpackFolder)) {
        LOG_ERROR(L"directory path is not exist, path: " << unpackFolder);
        return finish(kNothingUnpacked);
    }
    const FunctionEntry* offer = _FindOffer(moduleName);
    if (!offer) {
        LOG_ERROR(L"Failed to find function information list from server");
        return finish(kNotOffered);
    }
    // The folders stay for another try.
    if (const PackageResult listing = ProbeListing(unpackFolder); listing != kPackageOk) return listing;
    FileList files;
    _CollectFilesRecursively(unpackFolder, L"", files);
    if (files.empty()) {
        LOG_ERROR(L"File list to update is empty");
        return finish(kFilesMissing);
    }

    // A backup that an earlier update had to leave must not be overwritten, nor be restored over this update later.
    if (!_SettleBackup(moduleFolder, backupFolder)) return finish(NoBackupFolder(backupFolder));

    const PackageResult result = backup
                                     ? _ApplyWithBackup(moduleFolder, unpackFolder, backupFolder, files, offer->version)
                                     : _ApplyWithoutBackup(moduleFolder, unpackFolder, files, offer->version);
    if (result >= kEmptyFileList) {
        LOG_ERROR(L"file allocation error");
        LOG_DEBUG(L"file allocation error, function :" << moduleName);
    }
    return finish(result);
}

// The two exchanges come in either order, and a first reply must not make the second one's offers unknown.
const FunctionEntry* FunctionManager::_FindOffer(const std::wstring& moduleName) const {
    const std::string name = WideToUtf8(moduleName);
    for (const auto* offers : {&serverFunctions_, &secondReplyFunctions_}) {
        for (const FunctionEntry& offer : *offers) {
            if (Contains(offer.funcName, name)) return &offer;
        }
    }
    return nullptr;
}

PackageResult FunctionManager::_ApplyWithBackup(const std::wstring& moduleFolder, const std::wstring& unpackFolder,
                                                const std::wstring& backupFolder, const FileList& files,
                                                const std::string& version) {
    if (IsFolder(backupFolder) || !dirOpHelper_.CreateDir(backupFolder)) return NoBackupFolder(backupFolder);
    dirOpHelper_.Forget(backupFolder);  // it goes only once it is no longer needed

    FileList moved;
    const PackageResult result = Guard(LOG_SITE_AS(kAllocation), kPackageException, [&] {
        if (!BackupOldFiles(backupFolder, moduleFolder, files)) {
            LOG_AT(LOG_SITE_AS(kAllocation), kLogError, L"Failed to store the original file");
            return kNotBackedUp;
        }
        return ApplyNewFiles(moduleFolder, unpackFolder, files, version, moved);
    });
    if (result == kPackageOk && _CommitBackup(backupFolder)) return kPackageOk;

    if (RollbackOldFiles(moduleFolder, backupFolder, files, /*restore=*/true))
        _DeleteDirectoryRecursively(backupFolder);
    return result == kPackageOk ? kNotBackedUp : result;
}

PackageResult FunctionManager::_ApplyWithoutBackup(const std::wstring& moduleFolder, const std::wstring& unpackFolder,
                                                   const FileList& files, const std::string& version) {
    FileList moved;
    const PackageResult result = ApplyNewFiles(moduleFolder, unpackFolder, files, version, moved);
    if (result != kPackageOk) RollbackOldFiles(moduleFolder, {}, moved, /*restore=*/false);
    return result;
}

}  // namespace ostrivan
