// The application's own update: fetching its installer, and starting it.
#include "common/files.h"
#include "common/folders.h"
#include "common/user_process.h"
#include "platform/folder_security.h"
#include "service/unpacker/unpacker.h"
#include "service/version/packages/function_manager.h"
#include "service/version/packages/package_names.h"
#include "service/version/packages/sign_checker.h"

namespace ostrivan {
namespace {

std::vector<std::wstring> FindInstallers(const std::wstring& folder) {
    std::vector<std::wstring> paths;
    if (folder.empty()) return paths;  // before any download; the pattern would name the drive's root
    for (const auto& file : FindFiles(folder + L"\\Velmora_Ostrivan_Installer*.exe")) {
        paths.push_back(folder + L"\\" + file.cFileName);
    }
    return paths;
}

}  // namespace

PackageResult FunctionManager::OstrivanDownloadAndUnzipExecute(const std::wstring& url, std::wstring& folder,
                                                               ByteView digest) {
    folder = InDataFolder(L"Site Link");
    const auto archiveName = PackageFileName(LOG_SITE, url);
    if (!archiveName) return kNotDownloaded;
    _DeleteOldInstallers(folder);
    // Where every user may write, the folder is made anew for the service alone, never taken over from someone else.
    if (!folder.empty() && (PathExists(folder) || IsLink(folder)) && !RemoveTree(folder)) {
        LOG_ERROR(L"Failed to delete the path: " << folder << L", error: " << GetLastError());
        return kNotDownloaded;
    }
    if (folder.empty() || !platform::FolderSecurity().CreateProtectedFolder(folder.c_str())) {
        LOG_ERROR(L"Failed to create the directory, path: " << folder);
        return kNotDownloaded;
    }

    const std::wstring archive = folder + L"\\" + *archiveName;
    PackageResult result =
        _FetchPackage(LOG_SITE, url, archive, digest, L"Failed to download Ostrivan", PartialFile::kRemove);
    if (result != kPackageOk) return result;

    if (!ProcessUnzip(UnpackerPath(), UnpackArguments(archive, folder), kUnzipWaitFactor)) {
        LOG_ERROR(L"Fail to UNZIP execute_3");
        result = kNotUnpacked;
    }
    RemoveFile(archive);
    if (_CheckSignatures(LOG_SITE, folder) != kPackageOk) result = kBadSignature;
    if (result != kPackageOk) _DeleteOldInstallers(folder);
    return result;
}

void FunctionManager::_DeleteOldInstallers(const std::wstring& folder) {
    for (const std::wstring& path : FindInstallers(folder)) RemoveFile(path);
}

PackageResult FunctionManager::ExecuteOstrivanInstaller(const std::wstring& folder) {
    const std::vector<std::wstring> installers = FindInstallers(folder);
    if (installers.empty()) return kNoInstaller;

    // It runs elevated from a folder that users can write to, so it is checked once more, and held so that nobody can
    // change or replace it between the check and the start.
    const std::wstring& path = installers.front();
    const Handle held(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    unsigned exitCode = 0;
    if (held && SignChecker::VerifyExecutable(path) &&
        MPSystemImpWin32::ExecuteProcessAsUser(path.c_str(), nullptr, &exitCode, /*wait=*/false)) {
        return kPackageOk;
    }
    LOG_ERROR(L"Failed to execute the process");
    return kInstallerNotStarted;
}

}  // namespace ostrivan
