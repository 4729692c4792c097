// From a request's context to whom the log lines that it causes count against (interfaces/log/logger.h).
#pragma once

#include "common/user_asker.h"
#include "interfaces/feature/request_context.h"
#include "interfaces/log/logger.h"

namespace ostrivan {

// The user that the host names; else, where it names a client, the client's Windows session, which stands for its
// user so that one process's many names share one budget; else the clients whose user is not known. The service's
// own context gives whom the thread works for (LogAsker::OfThread): the service where it works for no one.
LogAsker LogAskerOf(const RequestContext& context);

}  // namespace ostrivan
