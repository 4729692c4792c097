// Whose a client process is.
#pragma once

#include <windows.h>

#include <functional>

#include "common/user_asker.h"

namespace ostrivan::standins {

// The user as the host knows it, from the process's token (ProcessUser, common/access_list.h); a test may put users of
// its own in place of the computer's. Called on many threads at once.
using UserOf = std::function<UserKey(DWORD process)>;

// Whom a line that a client process can cause at will is counted for (interfaces/log/logger.h): its user, as the
// service counts the user of a request, so that the host's lines and the service's share the one budget; and that
// process apart from the user's others.
inline LogAsker LogAskerOf(DWORD process, const UserKey& user) {
    return LogAskerOfUser(user, process);
}

}  // namespace ostrivan::standins
