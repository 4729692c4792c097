// Removes the caching feature's registry keys, and with a driver's key its file.
#include <windows.h>

#include <shlwapi.h>

#include "caching/control/diagnosis_and_clean_up.h"
#include "common/files.h"
#include "common/folders.h"
#include "common/log.h"
#include "platform/wow64.h"

namespace ostrivan::caching {
namespace {

constexpr wchar_t kInstallerProductName[] = L"TARVO Mode";
constexpr wchar_t kUninstallKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// The subkeys of one of the installer's lists whose value names the feature.
std::vector<std::wstring> FindProductKeys(const RegistryKey& list, const wchar_t* valueName, REGSAM access) {
    std::vector<std::wstring> subkeys = list.Subkeys();
    std::erase_if(subkeys, [&](const std::wstring& subkey) {
        const auto name = RegistryKey::Open(list.get(), subkey, access).ReadValue(valueName);
        return !name || name->text != kInstallerProductName;
    });
    return subkeys;
}

Step DeleteTree(const RegistryKey& parent, const std::wstring& subkey) {
    return SHDeleteKeyW(parent.get(), subkey.c_str()) == ERROR_SUCCESS ? Step::Removed : Step::Failed;
}

Step EmptyTargets(const LogSite& site) {
    auto key = RegistryKey::Open(HKEY_LOCAL_MACHINE, kTargetsKey, KEY_ALL_ACCESS);
    if (!key) key = RegistryKey::Open(HKEY_LOCAL_MACHINE, In32BitView(kTargetsKey), KEY_ALL_ACCESS);
    if (!key) {
        if (GetLastError() == ERROR_FILE_NOT_FOUND) return Step::NotFound;
        LOG_AT(site, kLogError, L"EditOstrivanRegistry: Unable to open Ostrivan Sat registry Key");
        return Step::Failed;
    }

    const std::optional<RegistryValue> targets = key.ReadValue(kTargetsValue);
    if (!targets || targets->text.empty()) return Step::NotFound;
    if (RegSetValueExW(key.get(), kTargetsValue, 0, targets->type, nullptr, 0) != ERROR_SUCCESS) {
        LOG_AT(site, kLogError, L"EditOstrivanRegistry: Unable to set  Ostrivan Sat registry Key Targets");
        return Step::Failed;
    }
    if (const LSTATUS error = RegFlushKey(key.get())) {
        LOG_AT(site, kLogError, L"EditOstrivanRegistry: Unable to flush the key: error code " << error);
    }
    return Step::Removed;
}

}  // namespace

Step TARVODiagnosisAndCleanUp::SearchAndDeleteMSIKeys() {
    const auto products = RegistryKey::Open(HKEY_CLASSES_ROOT, L"Installer\\Products", KEY_ALL_ACCESS);
    if (!products) {
        LOG_ERROR(L"UninstallDriver: RegOpenKeyEx fail: error code " << GetLastError());
        return Step::NotFound;
    }
    Step step = Step::NotFound;
    for (const std::wstring& subkey : FindProductKeys(products, L"ProductName", KEY_ALL_ACCESS)) {
        step = Together(step, DeleteTree(products, subkey));
    }
    if (step == Step::NotFound) LOG_ERROR(L"SearchAndDeleteMSIKeys: MSI Uninstall Registry not found ");
    return step;
}

Step TARVODiagnosisAndCleanUp::SearchAndDeleteUninstallMSIKeys(bool is64Bit) {
    const auto programs = RegistryKey::Open(HKEY_LOCAL_MACHINE, kUninstallKey, FullAccess(is64Bit));
    if (!programs) {
        LOG_ERROR(L"SearchAndDeleteUninstallMSIKeys: RegOpenKeyEx fail: error code " << GetLastError());
        return Step::NotFound;
    }
    Step step = Step::NotFound;
    for (const std::wstring& subkey : FindProductKeys(programs, L"DisplayName", FullAccess(is64Bit))) {
        const Step deletion = DeleteTree(programs, subkey);
        if (deletion == Step::Failed) LOG_ERROR(L"SearchAndDeleteUninstallMSIKeys: Uninstall Reg was not deleted");
        step = Together(step, deletion);
    }
    return step;
}

DWORD TARVODiagnosisAndCleanUp::DeleteRegKey(const std::wstring& parent, const wchar_t* name, bool is64Bit) {
    const auto key = RegistryKey::Open(HKEY_LOCAL_MACHINE, parent, FullAccess(is64Bit && parent == L"SOFTWARE"));
    if (!key) {
        const DWORD error = GetLastError();
        LOG_ERROR(L"DeleteRegKey: Unable to open the service: error code " << error);
        return error;
    }
    if (const DWORD error = SHDeleteKeyW(key.get(), name)) {
        LOG_ERROR(L"DeleteRegKey:Unable to delete the subkeys: error code " << error);
        return error;
    }
    if (const LSTATUS error = RegFlushKey(key.get())) {
        LOG_ERROR(L"DeleteRegKey: Unable to flush the subkeys: error code " << error);
    }
    return ERROR_SUCCESS;
}

Step TARVODiagnosisAndCleanUp::UninstallDriver(const wchar_t* name, bool deleteDriverFile, bool is64Bit) {
    const DWORD error = DeleteRegKey(kServicesKey, name, is64Bit);
    const Step step = StepOf(error);
    if (step == Step::Failed) LOG_ERROR(L"UninstallDriver: DeleteRegKey fail: error code " << error);

    const std::wstring system = GetSystemFolder();
    if (step == Step::Removed && deleteDriverFile && !system.empty()) {
        const platform::RedirectionOff realSystem32(is64Bit);
        RemoveFile(system + L"\\drivers\\" + name + L".sys");
    }
    return step;
}

Step TARVODiagnosisAndCleanUp::EditOstrivanRegistry() {
    const Step step = EmptyTargets(LOG_SITE);
    for (const wchar_t* name : {L"WasLastOperationFatal", L"SATOperationType", L"SATDisableRebootTargetInfo"}) {
        DeleteRegKey(L"SOFTWARE", name, /*is64Bit=*/false);
    }
    return step;
}

}  // namespace ostrivan::caching
