// A firmware package: the libraries that flash the drive, and an inner archive with the encrypted images.
#include "common/base64.h"
#include "common/files.h"
#include "common/folders.h"
#include "common/guard.h"
#include "common/owned.h"
#include "common/text.h"
#include "platform/folder_security.h"
#include "service/version/packages/file_move.h"
#include "service/version/packages/function_manager.h"
#include "service/version/packages/package_names.h"

namespace ostrivan {
namespace {

std::wstring WorkFolder() {
    return InDataFolder(std::wstring(L"Firmware") + kWorkFolderMarker);
}

bool IsLibraryName(std::wstring_view name) {
    return name.ends_with(L".dll");
}

// An earlier package may be another drive's, so nothing of it may remain to be taken for this one. The folder lies
// where every user may write: it is made anew for the service alone, never taken over from someone else. Without a data
// folder there is no place for it.
PackageResult MakeEmptyFolder(const LogSite& site, const std::wstring& folder) {
    if (!folder.empty() && (PathExists(folder) || IsLink(folder)) && !RemoveTree(folder)) {
        LOG_AT(site, kLogError, L"Failed to delete the file, error: " << GetLastError());
        return kOldDownloadStays;
    }
    if (!folder.empty() && platform::FolderSecurity().CreateProtectedFolder(folder.c_str())) return kPackageOk;
    LOG_AT(site, kLogError, L"Failed to create the directory, path: " << folder);
    return kNoWorkFolder;
}

}  // namespace

PackageResult FunctionManager::FirmwareDownloadAndUnzipExecute(const std::wstring& url, const std::string& hashText,
                                                               std::wstring& imagePath) {
    const auto fileName = PackageFileName(LOG_SITE, url);
    if (!fileName) return kNotDownloaded;
    const std::wstring folder = WorkFolder();
    PackageResult result = MakeEmptyFolder(LOG_SITE, folder);
    if (result != kPackageOk) return result;
    ScopeExit removeFolder([&] { Guard(LOG_SITE, [&] { _DeleteDirectoryRecursively(folder); }); });

    const std::wstring package = folder + L"\\" + *fileName;
    result = _FetchPackage(LOG_SITE, url, package, Base64Decode(hashText), L"Failed to download the firmware image",
                           PartialFile::kKeep);
    if (result == kPackageOk) result = _UnpackPackage(LOG_SITE, package, folder, L"Failed to UNZIP execute_1");
    if (result != kPackageOk) return result;
    if (!RemoveFile(package)) {
        LOG_ERROR(L"Failed to delete the zip file");
        return kArchiveStays;
    }
    CheckedFiles checked;
    if (_CheckSignatures(LOG_SITE, folder, &checked) != kPackageOk) return kBadSignature;

    // Before the libraries, so that a package without an image installs nothing.
    std::wstring image;
    GetBinaryZipfilePath(image);
    if (image.empty()) return kFilesMissing;
    result = ApplyFirmwareModule(checked);
    if (result != kPackageOk) {
        LOG_ERROR(L"Failed to copy the module");
        return result;
    }
    imagePath = std::move(image);
    removeFolder.Dismiss();
    return kPackageOk;
}

PackageResult FunctionManager::ApplyFirmwareModule(const CheckedFiles& checked) {
    const std::wstring folder = WorkFolder();
    if (!FileFinder().First(folder)) {
        LOG_ERROR(L"Destination is not exists");
        return kNothingUnpacked;
    }
    // Each library is first copied from its checked file to a folder beside the installed ones, and only a whole one
    // then replaces its predecessor.
    const std::wstring stagingFolder = InModuleFolder(L"Firmware.staged") + kWorkFolderMarker;
    DirOpHelper staging;
    staging.CreateDir(stagingFolder);  // should that fail, so does the first move

    // A library that turned up in the folder after the check was not checked, and is left where it is.
    for (const CheckedFile& library : checked) {
        if (!IsLibraryName(library.name) || Contains(library.name, L"\\")) continue;
        const std::wstring source = folder + L"\\" + library.name;
        const std::wstring staged = stagingFolder + L"\\" + library.name;
        const std::wstring target = InModuleFolder(library.name);
        if (!PathExists(source)) {
            LOG_ERROR(L"firmware image not exists, path: " << source);
            return kFilesMissing;
        }
        // The bytes come from the checked file itself, whatever may lie at its name by now.
        const auto bytes = ReadWholeFile(library.held.get());
        MoveResult result = bytes && ReplaceFileContent(staged, *bytes) ? MoveResult::kMoved : MoveResult::kFailed;
        if (result == MoveResult::kMoved) result = MoveOver(LOG_SITE, staged, target);
        if (result == MoveResult::kTargetStays) return kOldFileStays;
        if (result == MoveResult::kFailed) {
            LOG_ERROR(L"Failed to copy the firmware image, src: " << source << L", dst: " << target << L", error: "
                                                                  << GetLastError());
            return kNewFileNotMoved;
        }
    }
    return kPackageOk;
}

void FunctionManager::GetBinaryZipfilePath(std::wstring& imagePath) {
    const std::wstring folder = WorkFolder();
    if (!FileFinder().First(folder)) {
        LOG_ERROR(L"Dest is not exists");
        return;
    }
    for (const auto& entry : FindFiles(folder + L"\\*")) {
        if (Contains(entry.cFileName, L".zip") && !IsLibraryName(entry.cFileName)) {
            imagePath = folder + L"\\" + entry.cFileName;
            return;
        }
    }
}

}  // namespace ostrivan
