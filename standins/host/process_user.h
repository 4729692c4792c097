// Whose a client process is.
#pragma once

#include <windows.h>

#include <sddl.h>

#include <functional>
#include <string>

#include "common/user_asker.h"

namespace ostrivan::standins {

// The user as text, such as ProcessUserSid gives it (common/access_list.h); a test may put users of its own in place
// of the computer's. Called on many threads at once.
using UserOf = std::function<std::wstring(DWORD process)>;

// Whom a line that a client process can cause at will is counted for (interfaces/log/logger.h): its user, by its SID
// as the service takes it from a request's context, so that the host's lines and the service's share the one budget;
// and that process apart from the user's others.
inline LogAsker LogAskerOf(DWORD process, const std::wstring& user) {
    return LogAskerOfSid(user.c_str(), process);
}

}  // namespace ostrivan::standins
