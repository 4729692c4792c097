#include "platform/power.h"

#include "common/handle.h"
#include "common/owned.h"

namespace ostrivan::platform {
namespace {

bool EnableShutdownPrivilege() {
    Handle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, Out(token))) return false;
    TOKEN_PRIVILEGES privileges{.PrivilegeCount = 1, .Privileges = {{.Attributes = SE_PRIVILEGE_ENABLED}}};
    return LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid) &&
           AdjustTokenPrivileges(token.get(), FALSE, &privileges, 0, nullptr, nullptr);
}

// Programs with unsaved work keep their say.
bool BeginShutdown(bool restart) {
    constexpr DWORD kReason =
        SHTDN_REASON_MAJOR_APPLICATION | SHTDN_REASON_MINOR_MAINTENANCE | SHTDN_REASON_FLAG_PLANNED;
    return EnableShutdownPrivilege() &&
           InitiateSystemShutdownExW(nullptr, nullptr, 0, /*force*/ FALSE, restart, kReason);
}

class WindowsPower final : public IPower {
public:
    bool Restart() override { return BeginShutdown(/*restart=*/true); }
    bool ShutDown() override { return BeginShutdown(/*restart=*/false); }
};

constinit WindowsPower windowsPower;

}  // namespace

IPower* GetPlatformPower() {
    return &windowsPower;
}

}  // namespace ostrivan::platform
