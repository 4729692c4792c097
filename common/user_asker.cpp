#include "common/user_asker.h"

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

}  // namespace ostrivan
