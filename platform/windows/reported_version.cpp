#include "platform/reported_version.h"

#include <windows.h>

#include <versionhelpers.h>

namespace ostrivan::platform {
namespace {

class WindowsReportedVersion final : public IReportedVersion {
public:
    bool IsAtLeast(uint32_t major, uint32_t minor) override {
        return IsWindowsVersionOrGreater(static_cast<WORD>(major), static_cast<WORD>(minor), /*service pack*/ 0);
    }

    uint32_t BuildNumber() override {
        OSVERSIONINFOA version{.dwOSVersionInfoSize = sizeof version};
        GetVersionExA(&version);
        return version.dwBuildNumber;
    }
};

constinit WindowsReportedVersion windowsReportedVersion;

}  // namespace

IReportedVersion* GetPlatformReportedVersion() {
    return &windowsReportedVersion;
}

}  // namespace ostrivan::platform
