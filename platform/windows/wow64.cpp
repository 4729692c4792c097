#include "platform/wow64.h"

namespace ostrivan::platform {
namespace {

class WindowsWow64 final : public IWow64 {
public:
    WORD NativeArchitecture() override {
        SYSTEM_INFO system{};
        GetNativeSystemInfo(&system);
        return system.wProcessorArchitecture;
    }

    std::optional<bool> IsWow64() override {
        BOOL wow64 = FALSE;
        if (!IsWow64Process(GetCurrentProcess(), &wow64)) return std::nullopt;
        return wow64 != FALSE;
    }

    bool DisableRedirection(void** previous) override { return Wow64DisableWow64FsRedirection(previous); }
    bool RevertRedirection(void* previous) override { return Wow64RevertWow64FsRedirection(previous); }
};

constinit WindowsWow64 windowsWow64;

}  // namespace

IWow64* GetPlatformWow64() {
    return &windowsWow64;
}

}  // namespace ostrivan::platform
