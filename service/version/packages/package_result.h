// What the package operations answer. The server is told these numbers, so they must not change.
#pragma once

namespace ostrivan {

enum PackageResult : int {
    kPackageOk = 0,
    kNoWorkFolder = 1,
    kNoDownloadFolder = 2,
    kOldDownloadStays = 3,
    kNotDownloaded = 4,  // also a URL that is refused
    kWrongDigest = 5,
    kNoUnpacker = 6,
    kNotUnpacked = 7,
    kArchiveStays = 8,
    kBadSignature = 9,

    kNoModuleFolder = 10,
    kNothingUnpacked = 11,
    kNotOffered = 12,
    kFolderNotOpened = 13,
    kFolderNotRead = 14,
    kFilesMissing = 15,
    kNoBackupFolder = 16,
    kNotBackedUp = 17,

    kEmptyFileList = 18,
    kNoTargetFolder = 19,
    kOldFileStays = 20,
    kNewFileNotMoved = 21,
    kNoFileVersion = 22,
    kWrongFileVersion = 23,

    kNoInstaller = 25,
    kFirmwareNotRunning = 27,
    kInstallerNotStarted = 50,
    kPackageException = 99,
};

}  // namespace ostrivan
