#include "features/psid_revert/manager/sync_session.h"

namespace ostrivan {
namespace {

enum Token : uint8_t { kInteger32 = 0x84, kUid = 0xA8, kStartList = 0xF0, kEndList = 0xF1, kCall = 0xF8 };

constexpr size_t kPayloadOffset = 56;
constexpr size_t kStatusListSize = 5;
constexpr size_t kUidSize = 8;

// How the two UIDs end.
constexpr uint8_t kSessionManager = 0xFF;
constexpr uint16_t kSyncSessionMethod = 0xFF03;

bool EndsWithStatusList(ByteView reply) {
    const size_t end = kPayloadOffset + reply.U8(kPayloadOffset - 1);  // the low byte of the payload's length
    return reply.U8(end - kStatusListSize) == kStartList && reply.U8(end - 1) == kEndList;
}

}  // namespace

std::optional<SyncSession> SyncSession::Parse(ByteView reply) {
    if (!EndsWithStatusList(reply)) return std::nullopt;

    size_t at = kPayloadOffset;
    const auto skip = [&](Token token) {
        const bool found = reply.U8(at) == token;
        if (found) ++at;
        return found;
    };
    skip(kCall);
    if (skip(kUid) && reply.U8(at + kUidSize - 1) == kSessionManager) at += kUidSize;
    if (skip(kUid) && reply.Be16(at + kUidSize - 2) == kSyncSessionMethod) at += kUidSize;
    skip(kStartList);
    if (!skip(kInteger32)) return std::nullopt;

    const uint32_t hostSession = reply.Be32(at);
    at += sizeof hostSession;
    skip(kInteger32);
    return SyncSession{.hostSession = hostSession, .tperSession = reply.Be32(at)};
}

}  // namespace ostrivan
