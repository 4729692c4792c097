#pragma once

#include "common/bytes.h"

namespace ostrivan::sim {

// A drive's 512-byte answer to an authentication challenge: the HMAC-SHA-256 of the challenge, then zeros. A genuine
// drive holds the default of the setting "DriveAuthenticationKey"; any other drive holds some other key.
Bytes AnswerChallenge(ByteView challenge, bool genuine = true);

}  // namespace ostrivan::sim
