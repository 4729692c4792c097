// After an unlock Windows still sees the shadow area. Restarting the drive's device node shows it the data.
#include <algorithm>

#include "common/folders.h"
#include "common/guard.h"
#include "common/handle.h"
#include "common/process.h"
#include "common/text.h"
#include "platform/device_restart.h"
#include "platform/device_tree.h"
#include "platform/wow64.h"
#include "storage/factories/nvme_portable/portable_tb.h"

namespace ostrivan {
namespace {

using platform::RestartResult;

constexpr wchar_t kRelinkProgram[] = L"Relink.exe";
constexpr ExceptionWording kProcessException{.before = L"std exception, what: "};

// Null for the steps that have no line of their own.
const wchar_t* FailureText(RestartResult::Step step) {
    switch (step) {
        case RestartResult::kOpenSet: return L"Failed to get devs, err: ";
        case RestartResult::kSetParameters: return L"Failed SetupDiSetClassInstallParams, err: ";
        case RestartResult::kCallInstaller: return L"Failed SetupDiCallClassInstaller, err: ";
        case RestartResult::kReadParameters: return L"Failed SetupDiGetDeviceInstallParams, err: ";
        case RestartResult::kNeedsReboot: return L"Already used, err: ";
        default: return nullptr;
    }
}

RestartResult RestartPort(const std::string& instanceId) {
    const auto ports = platform::DeviceTree().List(platform::InterfaceClass::kStoragePort);
    if (!ports) return {.step = RestartResult::kOpenSet, .error = GetLastError()};
    for (const platform::DeviceNode& port : *ports) {
        if (!port.instanceId.empty() && ToLower(WideToAnsi(port.instanceId)) == instanceId) {
            return platform::DeviceRestart().RestartStoragePort(port.instance);
        }
    }
    return {.step = RestartResult::kFindDevice};
}

bool CanBeRead(const std::wstring& path) {
    const Handle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return static_cast<bool>(file);
}

}  // namespace

// "\\?\PCI#VEN_1&DEV_2#4&5#{interface class}" gives "pci\ven_1&dev_2\4&5".
std::string Kiv_PortableWithTB::InstanceIdOf(std::string_view devicePath) {
    constexpr std::string_view kPrefix = R"(\\?\)";
    if (devicePath.starts_with(kPrefix)) devicePath.remove_prefix(kPrefix.size());
    if (const size_t last = devicePath.find_last_of("#{"); last != devicePath.npos && last > 0) {
        devicePath = devicePath.substr(0, last - 1);
    }
    std::string id = ToLower(devicePath);
    std::ranges::replace(id, '#', '\\');
    return id;
}

int Kiv_PortableWithTB::Relink() {
    return Guard(LOG_SITE, kFailure, [&] {
        const std::optional<bool> wow64 = platform::Wow64().IsWow64();
        if (!wow64) {
            LOG_ERROR(L"Failed to check the process information, err: " << GetLastError());
            return kFailure;
        }
        if (*wow64) return Relink_X64();

        const RestartResult result = RestartPort(instanceId_);
        if (const wchar_t* text = FailureText(result.step)) LOG_ERROR(text << result.error);
        if (result.destroyError) LOG_ERROR(L"Failed SetupDiDestroyDeviceInfoList, err: " << *result.destroyError);
        if (result.step == RestartResult::kDone) return kSuccess;
        if (result.step != RestartResult::kOpenSet) LOG_ERROR(L"Failed to find the target device");
        return kFailure;
    });
}

// Without the program the unlock still counts as complete: the drive itself is open.
int Kiv_PortableWithTB::Relink_X64() {
    const std::wstring program = InModuleFolder(kRelinkProgram);
    if (!CanBeRead(program)) {
        LOG_ERROR(L"File is not exists");
        return kSuccess;
    }
    return Judge(LOG_SITE, ExecuteProcess(program, instanceId_), L"Failed to relink, ret: ");
}

// The path is quoted and also given as the application: otherwise a blank in it would let Windows try "C:\Program.exe"
// with the service's rights.
int Kiv_PortableWithTB::ExecuteProcess(const std::wstring& path, const std::string& argument) {
    const auto run = [&] {
        const Handle process = StartTitledProcess(path, Quoted(path) + L' ' + Quoted(AnsiToWide(argument)));
        if (!process) {
            LOG_ERROR(L"Failed CreateProcess, err: " << GetLastError());
            return kFailure;
        }

        if (const DWORD waited = WaitForSingleObject(process.get(), INFINITE); waited != WAIT_OBJECT_0) {
            LOG_ERROR(L"Timeout, ret: " << waited);
            return kFailure;
        }
        DWORD exitCode = 0;
        if (!GetExitCodeProcess(process.get(), &exitCode)) {
            LOG_ERROR(L"Failed to get exit code, err: " << GetLastError());
            return kFailure;
        }
        if (exitCode != 0) LOG_ERROR(L"Unexpected exit code: " << exitCode);
        return exitCode == 0 ? kSuccess : kFailure;
    };
    return Guard(LOG_SITE, kFailure, run, kProcessException);
}

}  // namespace ostrivan
