// Starting a program with the caller's own rights. common/active_user.h starts one as the logged-on user.
#pragma once

#include <string>

#include "common/handle.h"

namespace ostrivan {

// Windows can fail the start of a process with ERROR_INTERNAL_ERROR while the machine is very busy, and the same start
// succeeds when tried again. `start` makes the CreateProcess call and gives its result.
template <class Start>
BOOL StartWhenBusy(Start&& start) {
    constexpr int kAttempts = 5;
    for (int attempt = 1;; ++attempt) {
        if (start()) return TRUE;
        if (GetLastError() != ERROR_INTERNAL_ERROR || attempt == kAttempts) return FALSE;
    }
}

// The child inherits no handles. With a null `application` the command line names the program; an empty command line
// stands for the application's path. `startup` needs no size. After a failure the thread's last error says why.
Handle StartProcess(const wchar_t* application, std::wstring commandLine, DWORD flags = CREATE_NO_WINDOW,
                    STARTUPINFOW startup = {});

// Without a window, and with the product's name as the title of its console.
Handle StartTitledProcess(const std::wstring& application, std::wstring commandLine);

// For a path on a command line. Escapes nothing.
inline std::wstring Quoted(const std::wstring& path) {
    return L'"' + path + L'"';
}

}  // namespace ostrivan
