// The application's own update, which asks the server and reports to it by itself.
#include <algorithm>

#include "common/base64.h"
#include "common/guard.h"
#include "common/text.h"
#include "service/version/version_manager.h"

namespace ostrivan {

int VersionManager::DownloadOstrivanFromServer() {
    LOG_INFO(L"Begin download installer from server");
    return Guard(LOG_SITE, kFailure, [&] {
        const UpdateRequestInfo query = _InstallerQuery();
        UpdateResponseInfo answer;
        if (!QueryUpdateInfo(&query, &answer)) {
            LOG_ERROR(L"Failed to get further update info");
            return kFailure;
        }
        if (answer.avail == 1) {
            LOG_ERROR(L"Failed to get further update info 2");
            return kInstallerRefused1;
        }
        if (answer.avail == 2) {
            LOG_ERROR(L"Failed to get further update info 3");
            return kInstallerRefused2;
        }

        const PackageResult result = FunctionManager::OstrivanDownloadAndUnzipExecute(
            Utf8ToWide(answer.url), packageFolder_, Base64Decode(answer.hash));
        if (result != kPackageOk) LOG_ERROR(L"Fail to download installer from server");
        LOG_INFO(L"End download installer from server");
        if (result == kPackageOk) return kSuccess;
        _ReportInstaller(LOG_SITE, result);
        return kFailure;
    });
}

int VersionManager::ExecuteOstrivanInstaller() {
    LOG_INFO(L"Begin execute installer");
    const PackageResult result = Guard(LOG_SITE, kInstallerNotStarted,
                                       [&] { return FunctionManager::ExecuteOstrivanInstaller(packageFolder_); });
    if (result != kPackageOk) LOG_ERROR(L"Fail to execute installer");
    LOG_INFO(L"End execute installer");
    _ReportInstaller(LOG_SITE, result);
    return result == kPackageOk ? kSuccess : kFailure;
}

// In the name of the first of the maker's drives, or else of the first drive.
UpdateRequestInfo VersionManager::_InstallerQuery() const {
    const auto makers = std::ranges::find_if(r2_.drives, &DriveEntry::makerDrive);
    const DriveEntry& drive = makers != r2_.drives.end() && !makers->model.empty() ? *makers : _Drive(0);
    const std::string& serviceVersion = functions_.OstInfo().version;
    return {.serviceVersion = serviceVersion,
            .funcName = kInstallerFunction,
            .oriName = kInstallerFunction,
            .model = drive.model,
            .firmwareVersion = drive.firmware,
            .currentVersion = serviceVersion,
            .latestVersion = r2_.installer.version,
            .serialNumber = drive.serialNumber};
}

void VersionManager::_ReportInstaller(const LogSite& site, PackageResult result) {
    const bool delivered = Guard(site, false, [&] {
        return _Report({.serialNumber = AnsiToWide(_Drive(0).serialNumber),
                        .firmwareVersion = AnsiToWide(_Drive(0).firmware),
                        .targetVersion = AnsiToWide(r2_.installer.version),
                        .moduleName = AnsiToWide(kInstallerFunction),
                        .kind = kUpdateOfApplication,
                        .code = static_cast<int8_t>(result)});
    });
    if (!delivered) LOG_AT(site, kLogError, L"Failed to send t3");
}

}  // namespace ostrivan
