#include "common/sha256.h"

#include <openssl/sha.h>

#include "common/secret.h"

namespace ostrivan {

Sha256::Sha256() : state_(std::make_unique<SHA256_CTX>()) {
    SHA256_Init(state_.get());
}

Sha256::~Sha256() {
    Wipe(state_.get(), sizeof *state_);
}

Sha256& Sha256::Add(ByteView data) {
    SHA256_Update(state_.get(), data.data(), data.size());
    return *this;
}

Sha256Digest Sha256::Finish() {
    Sha256Digest digest;
    SHA256_Final(digest.data(), state_.get());
    return digest;
}

Sha256Digest HmacSha256(ByteView key, ByteView message) {
    const auto digestWithPad = [&](uint8_t pad, ByteView data) {
        Secret<std::array<uint8_t, SHA256_CBLOCK>> block;
        if (key.size() > block.size()) {
            ByteWriter(block).Copy(0, Sha256::Of(key));
        } else {
            ByteWriter(block).Copy(0, key);
        }
        for (uint8_t& byte : block) byte ^= pad;
        return Sha256().Add(block).Add(data).Finish();
    };
    constexpr uint8_t kInnerPad = 0x36;
    constexpr uint8_t kOuterPad = 0x5C;
    return digestWithPad(kOuterPad, digestWithPad(kInnerPad, message));
}

}  // namespace ostrivan
