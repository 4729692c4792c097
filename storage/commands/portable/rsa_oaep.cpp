#include "storage/commands/portable/rsa_oaep.h"

#include <new>

#include "common/secret.h"
#include "common/sha256.h"
#include "storage/commands/portable/big_number.h"

namespace ostrivan::portable {
namespace {

constexpr size_t kModulusSize = std::tuple_size_v<RsaBlock>;
constexpr size_t kHashSize = std::tuple_size_v<Sha256Digest>;
constexpr size_t kMaxMessageSize = kModulusSize - 2 * kHashSize - 2;
constexpr uint8_t kMessageSeparator = 0x01;

// XORs `target` with MGF1 of `source`.
void ApplyMask(ByteView source, std::span<uint8_t> target) {
    for (size_t offset = 0; offset < target.size(); offset += kHashSize) {
        std::array<uint8_t, 4> counter{};
        ByteWriter(counter).Be32(0, static_cast<uint32_t>(offset / kHashSize));
        const Secret<Sha256Digest> mask = Sha256().Add(source).Add(counter).Finish();
        for (size_t i = 0; i < kHashSize && offset + i < target.size(); ++i) target[offset + i] ^= mask[i];
    }
}

// A zero byte, the masked seed, and the masked data block: the label's hash, zeros, the separator, the message.
Secret<RsaBlock> Encode(ByteView message) {
    Secret<RsaBlock> encoded;
    const std::span<uint8_t> seed(encoded.data() + 1, kHashSize);
    const std::span<uint8_t> dataBlock(seed.data() + kHashSize, kModulusSize - 1 - kHashSize);
    const size_t messageOffset = dataBlock.size() - message.size();

    FillRandom(seed);
    ByteWriter(dataBlock).Copy(0, Sha256::Of({})).U8(messageOffset - 1, kMessageSeparator).Copy(messageOffset, message);
    ApplyMask(seed, dataBlock);
    ApplyMask(dataBlock, seed);
    return encoded;
}

}  // namespace

int RsaOaepEncrypt(ByteView modulus, ByteView exponent, ByteView message, RsaBlock& ciphertext) {
    if (modulus.size() != kModulusSize || exponent.size() > kModulusSize || message.size() > kMaxMessageSize) {
        return kRsaBadArgument;
    }
    try {
        const auto power =
            ModularPower(BigNumber::Load(Encode(message)), BigNumber::Load(exponent), BigNumber::Load(modulus));
        if (!power) return kRsaNoInverse;
        power->Store(ciphertext);
        return kRsaDone;
    } catch (const std::bad_alloc&) {
        return kRsaNoMemory;
    }
}

}  // namespace ostrivan::portable
