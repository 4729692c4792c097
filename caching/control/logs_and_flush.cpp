// Starts the collection of the caching feature's logs, and forces its volumes and registry keys to disk.
#include <windows.h>

#include <shlobj.h>

#include "caching/control/diagnosis_and_clean_up.h"
#include "common/folders.h"
#include "common/log.h"
#include "common/process.h"
#include "common/settings.h"
#include "common/text.h"
#include "platform/devices.h"
#include "platform/volumes.h"

namespace ostrivan::caching {
namespace {

constexpr int kDone = 0;
constexpr int kNotDone = -1;
constexpr wchar_t kDefaultDrive = L'C';
constexpr wchar_t kDiskClassKey[] =
    L"SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E967-E325-11CE-BFC1-08002BE10318}";

wchar_t WindowsDrive(const LogSite& site) {
    wchar_t folder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_WINDOWS, nullptr, SHGFP_TYPE_CURRENT, folder))) {
        LOG_AT(site, kLogError, L"IssueSystemAndRegFlush:  SHGetFolderPath Fails, Setting to Default C drive");
        return kDefaultDrive;
    }
    wchar_t drive = folder[0];
    if (drive == L'\0') {
        LOG_AT(site, kLogInfo, L"IssueSystemAndRegFlush:  csProgDataPath Length is zero, assigning C: as default");
        drive = kDefaultDrive;
    }
    LOG_AT(site, kLogInfo, L"IssueSystemAndRegFlush:  SHGetFolderPath Pass, OS drive is : " << drive);
    return drive;
}

}  // namespace

std::optional<std::wstring> TARVODiagnosisAndCleanUp::ReadRegistryValue(const wchar_t* path, const wchar_t* name) {
    const std::optional<RegistryValue> value = RegistryKey::Open(HKEY_LOCAL_MACHINE, path).ReadValue(name);
    if (!value || value->type != REG_SZ) return std::nullopt;
    return value->text;
}

std::wstring TARVODiagnosisAndCleanUp::GetOstrivanInstallationPath() {
    return ReadRegistryValue(kProductRegistryKey, kInstallationPathValue).value_or(L"");
}

std::wstring TARVODiagnosisAndCleanUp::GetTARVOPathFromOstrivan() {
    const std::optional<std::wstring> parent = CutAtLastBackslash(GetOstrivanInstallationPath());
    return parent ? FeatureFolderIn(*parent) : L"";
}

int TARVODiagnosisAndCleanUp::TarvoCollectLogs() try {
    // Anything else could start some other batch file, or add to the command.
    const std::wstring product = GetOstrivanInstallationPath();
    if (!IsAbsolute(product) || Contains(product, L"\"")) {
        LOG_ERROR(L"TarvoCollectLogs:: InstallationPath is missing or unusable");
        return kNotDone;
    }
    // When Windows cannot name the common application-data folder, the batch file still gets the product's part.
    const std::wstring data = GetCommonAppDataFolder() + kDataFolderInCommonAppData;
    const std::wstring arguments = Quoted(GetTARVOPathFromOstrivan()) + L' ' + Quoted(data);
    if (!StartProcess(nullptr, Quoted(product + L"\\TARVOCollectLogs.bat") + L' ' + arguments)) {
        LOG_ERROR(L"TarvoCollectLogs:: CreateProcess failed " << GetLastError());
        return kNotDone;
    }
    LOG_INFO(L"TarvoCollectLogs:: Zip file is created in ProgramData");
    return kDone;
} catch (const std::exception&) {
    LOG_ERROR(L"Unexpected ATL exception");
    return kNotDone;
}

int TARVODiagnosisAndCleanUp::IssueSystemAndRegFlush() try {
    const std::wstring systemVolume = platform::VolumeDevicePath(WindowsDrive(LOG_SITE));
    IssueSystemFlush(systemVolume);

    const std::wstring folder = GetTARVOPathFromOstrivan();
    const std::wstring featureVolume = platform::VolumeDevicePath(folder.empty() ? kDefaultDrive : folder.front());
    LOG_INFO(L"IssueSystemAndRegFlush:  Tarvo Enabled drive : " << featureVolume);
    if (featureVolume != systemVolume) IssueSystemFlush(featureVolume);

    IssueRegistryFlush();
    return kDone;
} catch (const std::exception&) {
    LOG_ERROR(L"Unexpected ATL exception");
    return kNotDone;
}

void TARVODiagnosisAndCleanUp::IssueSystemFlush(const std::wstring& volumePath) {
    const platform::Device volume(volumePath, platform::kReadWrite, platform::kShareReadWrite, FILE_FLAG_NO_BUFFERING);
    if (!volume) {
        LOG_ERROR(L"IssueSystemFlush:: CreateFile Fails, Error Code: " << GetLastError());
    } else if (!volume.Flush()) {
        LOG_ERROR(L"IssueSystemFlush:: FlushFileBuffers Fails, Error Code: " << GetLastError());
    } else {
        LOG_INFO(L"System Flush is issued on Drive " << volumePath);
    }
}

void TARVODiagnosisAndCleanUp::IssueRegistryFlush() {
    const std::wstring paths[] = {ServiceKey(kDiskFilter), ServiceKey(kFileSystemFilter), ServiceKey(kService),
                                  kDiskClassKey, kRunKey};
    for (size_t index = 0; index < std::size(paths); ++index) {
        const auto key = RegistryKey::Open(HKEY_LOCAL_MACHINE, paths[index], FullAccess(/*view64=*/true));
        if (!key) {
            LOG_ERROR(L"RegOpenKeyEx fail for Key: " << index << L" with Error Code " << GetLastError());
        } else if (const LSTATUS error = RegFlushKey(key.get())) {
            LOG_ERROR(L"RegFlushKey fail Error Code: " << error);
        } else {
            LOG_INFO(L"RegFlushKey Passed for parent Key : " << index);
        }
    }
    LOG_INFO(L"IssueRegistryFlush: Function completed");
}

}  // namespace ostrivan::caching
