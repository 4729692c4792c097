#include "common/request_asker.h"

namespace ostrivan {

LogAsker LogAskerOfClient(uint32_t origin, ClientSession session, const UserKey& user) {
    if (user.IsKnown()) return LogAskerOfUser(user, origin);
    if (const std::optional<uint32_t> id = session.Id()) return LogAsker::OfSession(*id, origin);
    return LogAsker::OfUnknown(origin);
}

RequestContext ClientRequest(uint32_t origin, ClientSession session, const UserKey& user) {
    return RequestContext::FromClient(origin, session, user, LogAskerOfClient(origin, session, user));
}

RequestContext ClientRequest(uint32_t origin, ClientSession session, const UserKey& user, LogAsker asker) {
    asker.client = origin;
    return RequestContext::FromClient(origin, session, user, asker);
}

}  // namespace ostrivan
