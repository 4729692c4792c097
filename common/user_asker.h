// Whom the log lines that a user's clients cause count against (interfaces/log/logger.h), for code that knows the user
// but no request's context: the host, the addon's message server.
#pragma once

#include <cstdint>

#include "interfaces/log/logger.h"
#include "interfaces/user_key.h"

namespace ostrivan {

// A client of `user`, where the host names it by its SID (kNoOrigin: no client in particular); the unknown where the
// key is no user.
LogAsker LogAskerOfUser(const UserKey& user, uint32_t client);
// The same for a user named by the text of its SID, such as a process's token gives it (UserOfSid).
LogAsker LogAskerOfSid(const wchar_t* sid, uint32_t client);

}  // namespace ostrivan
