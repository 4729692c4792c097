// Ends the caching feature's programs and removes its folders.
#include <windows.h>

#include <shlobj.h>

#include "caching/control/diagnosis_and_clean_up.h"
#include "common/files.h"
#include "common/folders.h"
#include "common/log.h"
#include "common/paths.h"
#include "common/settings.h"
#include "common/text.h"
#include "platform/clock.h"
#include "platform/shell.h"
#include "platform/wow64.h"

namespace ostrivan::caching {
namespace {

using namespace std::chrono_literals;

constexpr auto kUninstallLimit = 10min;
constexpr auto kTimeToExit = 1s;

void AskApplicationToExit() {
    const Handle exitRequest(OpenEventW(EVENT_ALL_ACCESS, FALSE, L"Global\\TARVO_OBJ_05"));
    if (!exitRequest) return;
    SetEvent(exitRequest.get());
    platform::Clock().Sleep(kTimeToExit);
}

// Whether the path can mean nothing but one folder with the feature's name. The shell expands wildcards.
bool IsFeatureFolder(const std::wstring& path) {
    return IsAbsolute(path) && path.find_first_of(L"*?<>\"") == path.npos && !Contains(path, L"..") &&
           ToUpper(path).ends_with(std::wstring(L"\\") + kFolderName);
}

bool IsOrHolds(const std::wstring& folder, const std::wstring& path) {
    return ToUpper(path + L'\\').starts_with(ToUpper(folder + L'\\'));
}

// These three give an empty text when they cannot name a folder.
std::wstring ProductFolder() {
    auto key = RegistryKey::Open(HKEY_LOCAL_MACHINE, kProductRegistryKey);
    if (!key) key = RegistryKey::Open(HKEY_LOCAL_MACHINE, In32BitView(kProductRegistryKey));
    return ReadPath(key, kInstallationPathValue).value_or(L"");
}

std::wstring FolderBeside(const std::wstring& product) {
    return IsAbsolute(product) ? FeatureFolderIn(*CutAtLastBackslash(product)) : L"";
}

std::wstring FolderInProgramFiles() {
    wchar_t programFiles[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"ProgramFiles", programFiles, MAX_PATH) >= MAX_PATH) return {};
    return IsAbsolute(programFiles) ? FeatureFolderIn(programFiles) : L"";
}

bool IsMissing(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES && IsNotFound(GetLastError());
}

}  // namespace

void TARVODiagnosisAndCleanUp::GetTARVOInstallationPathFromTARVO() {
    workingFolder_.clear();
    const auto key = RegistryKey::Open(HKEY_LOCAL_MACHINE, ServiceKey(kDiskFilter));
    if (!key) return;
    const std::optional<std::wstring> path = ReadPath(key, kWorkingDirValue);
    if (!path) {
        LOG_ERROR(L"GetTARVOInstallationPathFromTARVO: Did not get Installed File Path");
        return;
    }
    workingFolder_ = CutAtLastBackslash(*path).value_or(L"");
}

Step TARVODiagnosisAndCleanUp::DeleteTARVOFolders(bool is64Bit) const {
    if (const std::wstring system = GetSystemFolder(); !system.empty()) {
        const platform::RedirectionOff realSystem32(is64Bit);
        ShellCommand(FeatureFolderIn(system) + L'\\' + kServiceProgram);
    }
    AskApplicationToExit();
    RegistryKey::Open(HKEY_LOCAL_MACHINE, kRunKey, FullAccess(is64Bit)).Remove(L"VelmoraTarvoApp");

    // The feature lies in one of these.
    const std::wstring product = ProductFolder();
    const struct {
        std::wstring path;
        bool expected;
    } candidates[] = {{FolderBeside(product), false}, {workingFolder_, true}, {FolderInProgramFiles(), false}};

    Step step = Step::NotFound;
    for (const auto& [path, expected] : candidates) {
        // A product that was installed into a folder of the feature's name is not to be deleted with it.
        if (!IsFeatureFolder(path) || IsOrHolds(path, product)) continue;
        const Step deletion = DeleteDirectory(path);
        if (deletion != Step::NotFound) {
            step = deletion;
        } else if (expected) {
            LOG_ERROR(L"DeleteTARVOFolders:  TARVO Path found and TARVO does not exist");
        }
        if (step == Step::Removed) break;
    }
    DelSys32TarvoFolder(is64Bit);
    return step;
}

// Has the program uninstall itself, and gives its exit code or ERROR_GEN_FAILURE.
DWORD TARVODiagnosisAndCleanUp::ShellCommand(const std::wstring& program) {
    SHELLEXECUTEINFOW launch{
        .cbSize = sizeof launch,
        .fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI | SEE_MASK_NO_CONSOLE,
        .lpVerb = L"runas",
        .lpFile = program.c_str(),
        .lpParameters = L"/uninstall",
        .nShow = SW_HIDE,
    };
    if (!platform::Shell().Execute(launch)) {
        LOG_ERROR(L"ShellCommand: Failed to launch " << program << L": Error Code " << GetLastError());
        return ERROR_GEN_FAILURE;
    }
    const platform::ShellProcess process(launch.hProcess);
    if (!process || !platform::Clock().WaitFor(process.get(), kUninstallLimit)) return ERROR_GEN_FAILURE;
    return platform::Shell().ExitCode(process.get()).value_or(ERROR_GEN_FAILURE);
}

Step TARVODiagnosisAndCleanUp::DeleteDirectory(const std::wstring& path) {
    // The shell's code for a missing folder differs from one version of Windows to the next.
    if (IsMissing(path)) return Step::NotFound;
    const std::wstring pathList = path + L'\0';
    SHFILEOPSTRUCTW operation{.wFunc = FO_DELETE, .pFrom = pathList.c_str(), .fFlags = FOF_NO_UI};
    return StepOf(static_cast<DWORD>(SHFileOperationW(&operation)));
}

void TARVODiagnosisAndCleanUp::DelSys32TarvoFolder(bool is64Bit) {
    const std::wstring system = GetShellFolder(CSIDL_SYSTEM);
    if (system.empty()) {
        LOG_INFO(L"DelSys32TarvoFolder:: System32 folder path not found");
        return;
    }
    const std::wstring folder = FeatureFolderIn(system);
    const platform::RedirectionOff realSystem32(is64Bit);
    if (!RemoveFile(folder + L'\\' + kServiceProgram)) {
        LOG_INFO(L"DelSys32TarvoFolder:: Could not delete service file");
    } else if (!RemoveFolder(folder)) {
        LOG_INFO(L"DelSys32TarvoFolder:: Could not delete service folder");
    }
}

}  // namespace ostrivan::caching
