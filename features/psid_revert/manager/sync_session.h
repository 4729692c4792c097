// The drive's answer to StartSession.
#pragma once

#include <cstdint>
#include <optional>

#include "common/bytes.h"

namespace ostrivan {

struct SyncSession {
    // From the whole ComPacket. Nothing when it carries no session numbers, which is how a wrong PSID shows.
    static std::optional<SyncSession> Parse(ByteView reply);

    uint32_t hostSession;
    uint32_t tperSession;
};

}  // namespace ostrivan
