#include "platform/device_restart.h"

#include <windows.h>

#include <setupapi.h>

#include "platform/windows/interface_classes.h"

namespace ostrivan::platform {
namespace {

static_assert(sizeof(SP_PROPCHANGE_PARAMS) == 20);
static_assert(sizeof(void*) == 8 || sizeof(SP_DEVINSTALL_PARAMS_W) == 556);

RestartResult::Step ChangeProperty(HDEVINFO set, SP_DEVINFO_DATA& device) {
    SP_PROPCHANGE_PARAMS change{
        .ClassInstallHeader = {.cbSize = sizeof(SP_CLASSINSTALL_HEADER), .InstallFunction = DIF_PROPERTYCHANGE},
        .StateChange = DICS_PROPCHANGE,
        .Scope = DICS_FLAG_CONFIGSPECIFIC,
        .HwProfile = 0,
    };
    if (!SetupDiSetClassInstallParamsW(set, &device, &change.ClassInstallHeader, sizeof change)) {
        return RestartResult::kSetParameters;
    }
    if (!SetupDiCallClassInstaller(DIF_PROPERTYCHANGE, set, &device)) return RestartResult::kCallInstaller;

    SP_DEVINSTALL_PARAMS_W parameters{.cbSize = sizeof parameters};
    if (!SetupDiGetDeviceInstallParamsW(set, &device, &parameters)) return RestartResult::kReadParameters;
    return parameters.Flags & (DI_NEEDREBOOT | DI_NEEDRESTART) ? RestartResult::kNeedsReboot : RestartResult::kDone;
}

RestartResult::Step RestartMember(HDEVINFO set, uint32_t instance) {
    SP_DEVINFO_DATA device{.cbSize = sizeof device};
    for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &device); ++i) {
        if (device.DevInst == instance) return ChangeProperty(set, device);
    }
    return RestartResult::kFindDevice;
}

class WindowsDeviceRestart final : public IDeviceRestart {
public:
    // The set has no owner, because the caller is told when destroying it fails.
    RestartResult RestartStoragePort(uint32_t instance) override {
        const HDEVINFO set =
            SetupDiGetClassDevsW(&kStoragePortInterface, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
        if (set == INVALID_HANDLE_VALUE) return {.step = RestartResult::kOpenSet, .error = GetLastError()};

        RestartResult result{.step = RestartMember(set, instance), .error = GetLastError()};
        if (!SetupDiDestroyDeviceInfoList(set)) result.destroyError = GetLastError();
        return result;
    }
};

constinit WindowsDeviceRestart windowsDeviceRestart;

}  // namespace

IDeviceRestart* GetPlatformDeviceRestart() {
    return &windowsDeviceRestart;
}

}  // namespace ostrivan::platform
