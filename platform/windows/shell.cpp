#include "platform/shell.h"

namespace ostrivan::platform {
namespace {

class WindowsShell final : public IShell {
public:
    bool Execute(SHELLEXECUTEINFOW& launch) override { return ShellExecuteExW(&launch); }

    std::optional<DWORD> ExitCode(HANDLE process) override {
        DWORD code = 0;
        if (!GetExitCodeProcess(process, &code)) return std::nullopt;
        return code;
    }

    void CloseProcess(HANDLE process) override { CloseHandle(process); }
};

constinit WindowsShell windowsShell;

}  // namespace

IShell* GetPlatformShell() {
    return &windowsShell;
}

}  // namespace ostrivan::platform
