// What it takes to start a program or to write a file as the logged-on user, from a service that runs in the system's
// own session.
#pragma once

#include <optional>

#include "common/log.h"
#include "platform/sessions.h"

namespace ostrivan {

class ActiveUser {
public:
    // The first active session's user, elevated where that user can be. A failure is logged in the name of `site`.
    static std::optional<ActiveUser> Find(const LogSite& site);

    // Without a console window. A null `folder` means the caller's current one. Windows may write into `commandLine`,
    // which may be null. After a failure the thread's last error says why.
    Handle StartProcess(const wchar_t* application, wchar_t* commandLine, const wchar_t* folder) const;

    // With the user's rights, so that they succeed exactly where the user may write. After a failure the thread's last
    // error says why.
    Handle OpenFile(const std::wstring& path, DWORD access, DWORD share, DWORD disposition, DWORD flags) const;
    bool Delete(const std::wstring& path) const;
    // Lets the user write a file of the service's, which must be open with READ_CONTROL and WRITE_DAC.
    bool LetWrite(const Handle& file) const;

private:
    platform::Token token_;
    platform::Environment environment_;
};

}  // namespace ostrivan
