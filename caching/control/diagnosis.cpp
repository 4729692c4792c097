// Tells a complete installation from an absent and from a broken one. The checks ask only for the right to read, so
// that they see the same for a caller who is not elevated.
#include "caching/control/diagnosis_and_clean_up.h"
#include "common/folders.h"
#include "common/log.h"
#include "interfaces/caching/caching_control.h"
#include "platform/devices.h"
#include "platform/services.h"
#include "platform/wow64.h"

namespace ostrivan::caching {
namespace {

constexpr wchar_t kControlDevice[] = L"\\\\.\\VelmoraTarvoDiskCtrl";
constexpr wchar_t kVolatileKey[] = L"SOFTWARE\\SATDisableRebootTargetInfo";

// Diagnose logs the outcome of some checks in its own name.
#define DIAGNOSE_INFO(message) LOG_AT(LOG_SITE_AS("TARVODiagnosisAndCleanUp::Diagnose"), kLogInfo, message)

// Hands `found` back, so that Diagnose can log a check and compare its result in one expression.
bool LogKeyCheck(bool found, const wchar_t* name, const wchar_t* foundText = L"found.") {
    DIAGNOSE_INFO(L"CheckTarvoInReg: RegOpenKeyEx() " << name << L" registry key "
                                                      << (found ? foundText : L"is not found."));
    return found;
}

// The caller passes its own log site, so that a failure is logged under the check that needed the
// folder. The message says "open" when the key itself is out of reach and "retrieve" when only the
// value is.
std::optional<std::wstring> ReadWorkingDir(const LogSite& site, const wchar_t* check) {
    const auto key = RegistryKey::Open(HKEY_LOCAL_MACHINE, ServiceKey(kDiskFilter));
    std::optional<std::wstring> folder = ReadPath(key, kWorkingDirValue);
    if (!folder) {
        LOG_AT(site, kLogError,
               check << L": RegOpenKeyEx() Unable to " << (key ? L"retrieve" : L"open")
                     << L" registry to fetch CacheFilter path");
    }
    return folder;
}

bool FileExists(const std::wstring& path, bool is64Bit) {
    // A 32-bit process on 64-bit Windows is otherwise shown SysWOW64 in place of System32. The
    // guard must live until PathExists has returned.
    const platform::RedirectionOff realSystem32(is64Bit);
    return PathExists(path);
}

}  // namespace

// The first check says whether the feature is installed; the first of the others to disagree ends the diagnosis.
int TARVODiagnosisAndCleanUp::Diagnose() {
    const bool is64Bit = Is64BitSystem();
    const bool present = CheckClassReg();
    // Each comparison with `present` works both ways: a missing key breaks an installed feature,
    // and a key left behind breaks an absent one.
    if (LogKeyCheck(CheckTarvoInReg(ServiceKey(kDiskFilter)), L"TARVODiskFltr") != present) return kBroken;
    if (LogKeyCheck(CheckTarvoInReg(ServiceKey(kFileSystemFilter)), L"TARVOFSFltr") != present) return kBroken;

    const bool driverRuns = CheckHandle();
    const bool pending = CheckVolatileReg();
    // While the volatile key exists, neither the service's key nor its state is compared, so a
    // service that is not running does not make the result kBroken.
    if (!pending) {
        if (LogKeyCheck(CheckTarvoInReg(ServiceKey(kService)), L"TARVOSvc", L"found") != present) return kBroken;
        if (CheckTarvoService() != present) return kBroken;
    }
    // The files are looked for only when the control device could be opened. With the feature
    // absent but the driver still there, finding Addfilter.exe is enough for kBroken.
    if (driverRuns && (CheckAddFilter(is64Bit) != present || CheckInfPath(is64Bit) != present)) return kBroken;
    if (CheckOstrivanReg() != present) return kBroken;

    if (pending) return present ? kCompletePending : kAbsentPending;
    if (present) return kComplete;
    // Reached only when nothing is installed and nothing is pending. Whatever becomes of the
    // folder, the result stays kAbsent.
    if (CheckServicePath(is64Bit)) DelSys32TarvoFolder(is64Bit);
    return kAbsent;
}

// The filter in either list is enough. A list that cannot be read counts as an empty one, and
// hasFilters only decides which message is logged.
bool TARVODiagnosisAndCleanUp::CheckClassReg() {
    bool hasFilters = false;
    for (const platform::FilterList list : kFilterLists) {
        FilterNames names = GetClassFltrs(list).value_or(FilterNames());
        if (MultiSzSearchAndDeleteCaseInsensitive(names, /*remove=*/false)) return true;
        hasFilters |= !names.empty();
    }
    if (hasFilters) {
        LOG_INFO(L"CheckClassReg: MultiSzSearchAndDeleteCaseInsensitive() Class registry not found.");
    } else {
        LOG_ERROR(L"CheckClassReg: GetClassFltrs() Path for class filters not found.");
    }
    return false;
}

bool TARVODiagnosisAndCleanUp::CheckTarvoInReg(const std::wstring& path) {
    if (RegistryKey::Open(HKEY_LOCAL_MACHINE, path)) return true;
    // Read before anything is logged, as a later call could change it. A missing key is an
    // ordinary answer and stays out of the log; other errors are logged, but also count as not
    // found.
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) LOG_ERROR(L"CheckTarvoInReg: Opening " << path << L" has issue : " << error);
    return false;
}

bool TARVODiagnosisAndCleanUp::CheckHandle() {
    const bool opened = static_cast<bool>(platform::Device(kControlDevice, platform::kReadWrite));
    DIAGNOSE_INFO(
        (opened ? L"CheckHandle: CreateFile() Handle found." : L"GetClassFltrs: CreateFile() Handle not found."));
    return opened;
}

bool TARVODiagnosisAndCleanUp::CheckVolatileReg() {
    // The key counts in either registry view; the 32-bit one is tried only when the first attempt
    // finds nothing.
    const bool found = CheckTarvoInReg(kVolatileKey) || CheckTarvoInReg(In32BitView(kVolatileKey));
    if (found) DIAGNOSE_INFO(L"CheckVolatileReg: RegOpenKeyEx() Volatile registry key found.");
    return found;
}

// Asks whether the service runs, not just whether it exists. Any state but SERVICE_RUNNING gives
// false, even one that is still starting, and with the feature installed Diagnose then returns
// kBroken.
bool TARVODiagnosisAndCleanUp::CheckTarvoService() {
    platform::IServices& services = platform::Services();
    const platform::ServiceHandle manager(services.OpenManager(SC_MANAGER_CONNECT));
    if (!manager) {
        LOG_ERROR(L"CheckTarvoService: OpenSCManager() service database not found.");
        return false;
    }
    const platform::ServiceHandle service(services.Open(manager.get(), kService, SERVICE_QUERY_STATUS));
    if (!service) {
        LOG_INFO(L"CheckTarvoService: OpenService() Tarvo service not found.");
        return false;
    }
    const std::optional<SERVICE_STATUS_PROCESS> status = services.QueryStatus(service.get());
    if (!status) {
        LOG_ERROR(L"Failed to query status, error: " << GetLastError());
        return true;  // it exists, and may well be running
    }
    if (status->dwCurrentState != SERVICE_RUNNING) {
        LOG_ERROR(L"CheckTarvoService: OpenService() Tarvo Service status: " << status->dwCurrentState);
        return false;
    }
    LOG_INFO(L"CheckTarvoService: OpenService() Tarvo Service running.");
    return true;
}

bool TARVODiagnosisAndCleanUp::CheckAddFilter(bool is64Bit) {
    const std::optional<std::wstring> folder = ReadWorkingDir(LOG_SITE, L"CheckAddFilter");
    // No folder means no file, which agrees with an absent feature and contradicts an installed
    // one.
    if (!folder) return false;
    const bool found = FileExists(*folder + L"\\Addfilter.exe", is64Bit);
    LOG_ERROR(L"CheckAddFilter: PathFileExists() Addfilter.exe " << (found ? L"found" : L"not found"));
    return found;
}

bool TARVODiagnosisAndCleanUp::CheckInfPath(bool is64Bit) {
    const std::optional<std::wstring> folder = ReadWorkingDir(LOG_SITE, L"CheckInfPath");
    if (!folder) return false;
    bool found = true;
    for (const wchar_t* driver : {kDiskFilter, kFileSystemFilter}) {
        // The loop goes on after a missing file, so that each missing one is logged; a single one
        // is enough for false.
        if (FileExists(*folder + L'\\' + driver + L".inf", is64Bit)) continue;
        LOG_ERROR(L"CheckInfPath: PathFileExists() " << driver << L" not found");
        found = false;
    }
    if (found) LOG_ERROR(L"CheckInfPath: PathFileExists() " << kDiskFilter << L", " << kFileSystemFilter << L" found");
    return found;
}

bool TARVODiagnosisAndCleanUp::CheckOstrivanReg() {
    const auto key = RegistryKey::Open(HKEY_LOCAL_MACHINE, kTargetsKey);
    if (!key) {
        LOG_ERROR(L"Unable to open Ostrivan registries, error: " << GetLastError());
        return false;
    }
    const std::optional<RegistryValue> targets = key.ReadValue(kTargetsValue);
    if (!targets) {
        LOG_ERROR(L"Unable to read Targets value in Ostrivan registry, error: " << GetLastError());
        return false;
    }
    // The value must hold text: one that exists but is empty counts as not found.
    const bool found = !targets->text.empty();
    LOG_INFO(L"CheckOstrivanReg: RegOpenKeyEx() Target value in Ostrivan registry "
             << (found ? L"found." : L"is Null."));
    return found;
}

bool TARVODiagnosisAndCleanUp::CheckServicePath(bool is64Bit) {
    const std::wstring system = GetSystemFolder();
    if (system.empty()) {
        LOG_ERROR(L"Failed to get system directory, error: " << GetLastError());
        return false;
    }
    const std::wstring program = FeatureFolderIn(system) + L'\\' + kServiceProgram;
    // MAX_PATH includes the terminator, so the longest path let through has 259 characters.
    if (program.size() >= MAX_PATH) {
        LOG_ERROR(L"CheckServicePath: Buffer not enough for system folder path.");
        return false;
    }
    const bool found = FileExists(program, is64Bit);
    LOG_INFO(kService << (found ? L" found" : L" doesn't exists"));
    return found;
}

}  // namespace ostrivan::caching
