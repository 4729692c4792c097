// From a client's request to whom the log lines that it causes count against (interfaces/log/logger.h), worked out
// once, as its context is made, and carried in it.
#pragma once

#include "common/user_asker.h"
#include "interfaces/feature/request_context.h"
#include "interfaces/log/logger.h"

namespace ostrivan {

// The user that the host names; else, where it names a client, the client's Windows session, which stands for its
// user so that one process's many names share one budget; else the clients whose user is not known.
LogAsker LogAskerOfClient(uint32_t origin, ClientSession session, const UserKey& user);

// The context of a client's request (RequestContext::FromClient), with whom its lines count against.
RequestContext ClientRequest(uint32_t origin, ClientSession session, const UserKey& user = {});
// The same, with whom its lines count against worked out before, for no client in particular (LogAskerOfClient with
// kNoOrigin), as it is kept for a client process: the request's origin names its client.
RequestContext ClientRequest(uint32_t origin, ClientSession session, const UserKey& user, LogAsker asker);

// For LOG_REFUSAL: whom the context's lines count against. The service's own context gives whom the thread works for.
inline const LogAsker& LogAskerOf(const RequestContext& context) {
    return context.LogAs();
}

}  // namespace ostrivan
