#include "linux/crypto/aes_ctr.h"

#include <algorithm>

#include "linux/byte_order.h"
#include "linux/crypto/aes.h"
#include "linux/crypto/detail/round_keys.h"
#include "linux/crypto/status.h"

namespace ostrivan::crypto {
namespace {

constexpr size_t kNonceSize = 12;

}  // namespace

uint8_t* incr_iv(uint8_t* counterBlock) {
    StoreBe32(counterBlock + kNonceSize, LoadBe32(counterBlock + kNonceSize) + 1);
    return counterBlock;
}

int cc_aes_ctr(const uint8_t* key, uint32_t keyLength, const uint8_t* initialBlock, const uint8_t* in, uint32_t length,
               uint8_t* out) {
    if (key == nullptr || out == nullptr || (in == nullptr && length != 0)) {
        return kError;
    }
    if (keyLength != 16 && keyLength != 24 && keyLength != 32) {
        return kUnsupportedSize;
    }
    RoundKeys keys;
    const int rounds = PLTX_rijndaelKeySetupEnc(keys.words, key, static_cast<int>(keyLength * 8));

    AesBlock counter{};
    if (initialBlock != nullptr) {
        std::copy_n(initialBlock, kNonceSize, counter.begin());
    }
    for (size_t done = 0; done < length;) {
        AesBlock keystream;
        PLTX_rijndaelEncrypt(keys.words, rounds, incr_iv(counter.data()), keystream.data());
        const size_t count = std::min<size_t>(kAesBlockSize, length - done);
        for (size_t i = 0; i < count; ++i, ++done) {
            out[done] = in[done] ^ keystream[i];
        }
    }
    return kOk;
}

}  // namespace ostrivan::crypto
