// From a request's context to whom the log lines that it causes count against (interfaces/log/logger.h).
#pragma once

#include "interfaces/feature/request_context.h"
#include "interfaces/log/logger.h"

namespace ostrivan {

// The user that the host names; else, where it names a client, the client's Windows session, which stands for its
// user so that one process's many names share one budget; else the clients whose user is not known. The service's
// own context gives whom the thread works for (LogAsker::OfThread): the service where it works for no one.
LogAsker LogAskerOf(const RequestContext& context);

// A client of `user`, where the host names it by its SID (kNoOrigin: no client in particular); the unknown where the
// key is no user.
LogAsker LogAskerOfUser(const UserKey& user, uint32_t client);
// The same for a user named by the text of its SID, such as a process's token gives it (UserOfSid).
LogAsker LogAskerOfSid(const wchar_t* sid, uint32_t client);

}  // namespace ostrivan
