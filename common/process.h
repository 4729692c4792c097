// Starting a program with the caller's own rights. common/active_user.h starts one as the logged-on user.
#pragma once

#include <string>

#include "common/handle.h"

namespace ostrivan {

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
