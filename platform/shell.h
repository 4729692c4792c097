// Starting a program through the shell: for what needs elevation (the verb "runas"), and for what must never really
// happen in a test.
//
// After a failure the thread's last error says why. Any thread may call.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <optional>

#include "common/handle.h"

namespace ostrivan::platform {

struct IShell {
    // As ShellExecuteExW. With SEE_MASK_NOCLOSEPROCESS the record's hProcess may come back set: put it into a
    // `ShellProcess`, and wait for it with Clock().WaitFor.
    virtual bool Execute(SHELLEXECUTEINFOW& launch) = 0;
    // STILL_ACTIVE for a process that has not ended.
    virtual std::optional<DWORD> ExitCode(HANDLE process) = 0;
    virtual void CloseProcess(HANDLE process) = 0;

protected:
    ~IShell() = default;
};

extern "C" IShell* GetPlatformShell();

inline IShell& Shell() {
    return *GetPlatformShell();
}

inline void CloseShellProcess(HANDLE process) {
    Shell().CloseProcess(process);
}

using ShellProcess = UniqueHandle<HANDLE, CloseShellProcess>;

}  // namespace ostrivan::platform
