// What it takes to start a program or to write a file as the logged-on user, from a service that runs in the system's
// own session.
#pragma once

#include <optional>

#include "common/log.h"
#include "interfaces/feature/request_context.h"
#include "platform/sessions.h"

namespace ostrivan {

class ActiveUser {
public:
    // Whom to act as for a request: the user who asked, as the host knows that user, in the user's own active session
    // (the asking client's, where that session is the user's); from a host that names no user, the user of the
    // client's session; where the service was not told which client asked, the one user signed in; for the service's
    // own request, the first active session's user. Nothing, with a log line, where there is none of these: the
    // signed-in session's user is never taken in place of the one who asked. Every act as a user goes through here.
    static std::optional<ActiveUser> OfAsker(const RequestContext& asker, const LogSite& site);

    // Without a console window. A null `folder` means the caller's current one. Windows may write into `commandLine`,
    // which may be null. After a failure the thread's last error says why.
    Handle StartProcess(const wchar_t* application, wchar_t* commandLine, const wchar_t* folder) const;

    // With the user's rights, so that they succeed exactly where the user may write. After a failure the thread's last
    // error says why.
    Handle OpenFile(const std::wstring& path, DWORD access, DWORD share, DWORD disposition, DWORD flags) const;
    // RenameIntoFolder (common/plain_files.h) with the user's rights, so that it replaces only a file that the user
    // may.
    bool RenameIntoFolder(const Handle& file, const Handle& folder, const std::wstring& name) const;
    // Lets the user write a file of the service's, which must be open with READ_CONTROL and WRITE_DAC.
    bool LetWrite(const Handle& file) const;

private:
    // The first active session's user, elevated where that user can be. A failure is logged in the name of `site`.
    static std::optional<ActiveUser> Find(const LogSite& site);
    // The user of that session.
    static std::optional<ActiveUser> InSession(DWORD sessionId, const LogSite& site);
    // The user of the one session in which a user is signed in, while that session is active; nothing while users are
    // signed in in several, active or not, since a request that came without its session could be any of theirs.
    static std::optional<ActiveUser> OnlyOne(const RequestContext& asker, const LogSite& site);
    // The asker's user, as the host knows it, in the asker's session where that session's user is the one, else in an
    // active session of that user; nothing where the user is signed in in none: a program started as another user in
    // someone's session is never given that session's user.
    static std::optional<ActiveUser> OfUser(const RequestContext& asker, const LogSite& site);
    // Nothing, with the reason in the log, without a token or the user's environment.
    static std::optional<ActiveUser> WithToken(platform::Token token, const LogSite& site);

    platform::Token token_;
    platform::Environment environment_;
};

}  // namespace ostrivan
