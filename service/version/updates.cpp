// The package operations that the caller drives step by step.
#include <utility>

#include "common/guard.h"
#include "common/text.h"
#include "service/version/version_manager.h"

namespace ostrivan {

int VersionManager::PrepareModuleStatus() {
    LOG_INFO(L"Begin PrepareModuleStatus");
    if (!Guard(LOG_SITE, false, FunctionManager::RollbackFromBackupFolders)) {
        LOG_ERROR(L"Fail to Rollback file from folder_1");
    }
    const bool cleaned = Guard(LOG_SITE, false, FunctionManager::DeleteWorkFolders);
    if (!cleaned) LOG_ERROR(L"Fail to Rollback file from folder_2");
    LOG_INFO(L"End PrepareModuleStatus");
    return cleaned ? kSuccess : kFailure;
}

int VersionManager::DownloadFeatureFromServer(const wchar_t* url, const char* hash) {
    LOG_INFO(L"Begin download feature from server");
    packageApplied_ = false;
    const PackageResult result = Guard(LOG_SITE, kPackageException, [&] {
        return functions_.FunctionDownloadAndUnzipExecute(TextOrEmpty(url), TextOrEmpty(hash), packageFolder_,
                                                          packageName_);
    });
    SetLastDownloadResult(result);
    LOG_INFO(L"End download feature from server");
    if (result == kPackageOk) return kSuccess;
    LOG_ERROR(L"Fail to download feature from server");
    return kFailure;
}

int VersionManager::ChangeFeatureFile(int backup, int discardOnly) {
    LOG_INFO(L"Begin allocation feature file");
    const PackageResult result = Guard(LOG_SITE, kPackageException, [&] {
        return functions_.FunctionAllocateExecute(packageFolder_, packageName_, backup != 0, discardOnly != 0);
    });
    SetLastDownloadResult(result);
    LOG_INFO(L"End allocation feature file");
    if (result != kPackageOk) {
        LOG_ERROR(L"Fail to allocation feature file");
        return kFailure;
    }
    if (!discardOnly) packageApplied_ = true;
    return kSuccess;
}

// Callers also come here after a firmware download, which installs no module of that name.
void VersionManager::SetUpdateStatusComplete() {
    LOG_INFO(L"Begin set complete update");
    if (std::exchange(packageApplied_, false)) Guard(LOG_SITE, [&] { functions_.CompleteModuleUpdate(packageName_); });
    LOG_INFO(L"End set complete update");
}

std::wstring VersionManager::DownloadFirmwareFromServer(const wchar_t* url, std::string hash) {
    LOG_INFO(L"Begin download firmware from server");
    std::wstring imagePath;
    SetLastDownloadResult(Guard(LOG_SITE, kPackageException, [&] {
        return FunctionManager::FirmwareDownloadAndUnzipExecute(TextOrEmpty(url), hash, imagePath);
    }));
    if (imagePath.empty()) LOG_ERROR(L"UNZIP execute error_2");
    LOG_INFO(L"End download firmware from server");
    return imagePath;
}

int VersionManager::DownloadPortableImageFromServer(const wchar_t* url, std::string hash, std::wstring* folder,
                                                    std::wstring* filePath) {
    LOG_INFO(L"Begin download the image from server");
    const PackageResult result = Guard(LOG_SITE, kPackageException, [&] {
        return FunctionManager::DownloadAndValidateZipFile(TextOrEmpty(url), hash, *folder, *filePath);
    });
    SetLastDownloadResult(result);
    LOG_INFO(L"Finished download the image from server");
    if (result == kPackageOk) return kSuccess;
    LOG_ERROR(L"Failed to download the image, ret: " << result);
    return kFailure;
}

}  // namespace ostrivan
