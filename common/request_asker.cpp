#include "common/request_asker.h"

#include <algorithm>

#include "common/access_list.h"
#include "common/sha256.h"

namespace ostrivan {

LogAsker LogAskerOfUser(const UserKey& user, uint32_t client) {
    if (!user.IsKnown()) return LogAsker::OfUnknown(client);
    const auto* sid = static_cast<const uint8_t*>(user.Sid());
    const size_t size = 8u + 4u * sid[1];  // a SID's revision, count, authority and sub-authorities
    const Sha256Digest digest = Sha256::Of(ByteView::Of(sid, size));
    LogAsker asker{.kind = LogAsker::Kind::kUser, .client = client};
    std::copy_n(digest.begin(), LogAsker::kIdSize, asker.user);
    return asker;
}

LogAsker LogAskerOfSid(const wchar_t* sid, uint32_t client) {
    return LogAskerOfUser(UserOfSid(sid), client);
}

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
