// The image for a portable drive, which is only fetched here; its user unpacks it.
#include <windows.h>

#include <wininet.h>

#include "common/base64.h"
#include "common/files.h"
#include "common/folders.h"
#include "common/shadow_image.h"
#include "service/version/packages/function_manager.h"
#include "service/version/packages/package_names.h"

namespace ostrivan {

// `folder` is set before the first check and `filePath` before the download, so both can hold text
// after a failure. Only kPackageOk means that the file is there.
PackageResult FunctionManager::DownloadAndValidateZipFile(const std::wstring& url, const std::string& digestText,
                                                          std::wstring& folder, std::wstring& filePath) {
    const std::wstring downloadFolder = GetShadowImageFolder();
    folder = downloadFolder.empty() ? L"" : downloadFolder + L"\\";
    const auto fileName = PackageFileName(LOG_SITE, url);
    if (!fileName) return kNotDownloaded;
    if (downloadFolder.empty() || !CreateServiceFolder(downloadFolder)) {
        LOG_ERROR(L"Failed to create the base directory");
        return kNoWorkFolder;
    }
    filePath = folder + *fileName;
    // A file left by an earlier call must be gone first, so that what is checked below comes from
    // this download.
    if (PathExists(filePath) && !RemoveFile(filePath)) {
        LOG_ERROR(L"Failed to delete the file, path: " << filePath);
        return kOldDownloadStays;
    }

    bool downloaded = false;
    // Only a failed download is tried again, up to seven times. A file with the wrong digest ends
    // the call at once.
    for (int attempt = 1; attempt <= kDownloadAttempts && !downloaded; ++attempt) {
        // Drops the WinINet cache entry for the URL before each attempt, so that an old cached
        // copy isn't served again.
        DeleteUrlCacheEntryW(url.c_str());
        downloaded = DownloadForServer(url, filePath);
        if (!downloaded) LOG_ERROR(L"Failed to download, try count: " << attempt << L", url: " << url);
    }
    if (downloaded && _HasDigest(filePath, Base64Decode(digestText))) return kPackageOk;

    if (downloaded) LOG_ERROR(L"Invalid file downloaded");
    // Removes the whole folder, with anything else in it, and not just the file.
    _DeleteDirectoryRecursively(downloadFolder);
    return downloaded ? kWrongDigest : kNotDownloaded;
}

}  // namespace ostrivan
