#include "common/request_asker.h"

namespace ostrivan {

LogAsker LogAskerOf(const RequestContext& context) {
    // No one outside named: whom the thread works for, which is the service where it works for no one; a module that
    // knows no request's context still counts the lines of a client's request for it. A step that the service takes
    // for a client (RequestContext::ServiceFor) is that client's.
    if (!context.IsFromOutside()) return LogAsker::OfThread();
    if (context.User().IsKnown()) return LogAskerOfUser(context.User(), context.Origin());
    if (const std::optional<uint32_t> session = context.Session().Id(); context.NamesClient() && session) {
        return LogAsker::OfSession(*session, context.Origin());
    }
    return LogAsker::OfUnknown(context.NamesClient() ? context.Origin() : kNoOrigin);
}

}  // namespace ostrivan
