// What a drive's 512 bytes of IDENTIFY DEVICE data say of its optional commands. A drive is sent none that it does not
// announce: it answers with an abort, which would pass for a failing drive.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/bytes.h"

namespace ostrivan {

inline constexpr size_t kAtaIdentifySize = 512;

// Word 48: the trusted computing feature set, with TRUSTED SEND and RECEIVE. The word counts only when its bits 15:14
// are 01b, as an older drive's may be anything.
inline bool AnnouncesTrustedComputing(ByteView identify) {
    const uint16_t word = identify.Le16(2 * 48);
    return (word & 0xC000) == 0x4000 && (word & 1) != 0;
}

// Word 82, bit 13.
inline bool AnnouncesReadBuffer(ByteView identify) {
    return (identify.Le16(2 * 82) >> 13 & 1) != 0;
}

}  // namespace ostrivan
