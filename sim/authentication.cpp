#include "sim/authentication.h"

#include "common/settings.h"
#include "common/sha256.h"

namespace ostrivan::sim {

Bytes AnswerChallenge(ByteView challenge, bool genuine) {
    constexpr size_t kAnswerSize = 512;
    const Bytes key = FromHex(genuine ? settings::kDriveAuthenticationKey.defaultValue : "00");
    Bytes answer(kAnswerSize);
    ByteWriter(answer).Copy(0, HmacSha256(key, challenge));
    return answer;
}

}  // namespace ostrivan::sim
