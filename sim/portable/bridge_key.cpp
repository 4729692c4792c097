/*
 * Decrypts one RSA-OAEP block: the ciphertext is raised to the private exponent, the seed and then
 * the data block are unmasked, and the padding is checked before the message is handed out.
 * OpenSSL does just the big-number arithmetic; the padding is taken apart here.
 */
#include "sim/portable/bridge_key.h"

#include <algorithm>
#include <memory>

#include <openssl/bn.h>

#include "common/sha256.h"

namespace ostrivan::sim::portable {
namespace {

constexpr size_t kKeySize = 256;
constexpr size_t kHashSize = 32;

using Number = std::unique_ptr<BIGNUM, decltype(&BN_free)>;

Number ToNumber(ByteView bigEndian) {
    return {BN_bin2bn(bigEndian.data(), static_cast<int>(bigEndian.size()), nullptr), BN_free};
}

Bytes RaiseToPrivateExponent(ByteView ciphertext) {
    const std::unique_ptr<BN_CTX, decltype(&BN_CTX_free)> context(BN_CTX_new(), BN_CTX_free);
    const Number power(BN_new(), BN_free);
    BN_mod_exp(power.get(), ToNumber(ciphertext).get(), ToNumber(FromHex(kBridgePrivateExponent)).get(),
               ToNumber(FromHex(kBridgeModulus)).get(), context.get());
    // Padded to the full 256 bytes, because a valid block starts with a zero byte, which a plain
    // conversion would drop and so shift the offsets below.
    Bytes encoded(kKeySize);
    BN_bn2binpad(power.get(), encoded.data(), kKeySize);
    return encoded;
}

// MGF1; the counter stays below 256.
Bytes Unmasked(ByteView masked, ByteView seed) {
    Bytes plain;
    for (uint8_t counter = 0; plain.size() < masked.size(); ++counter) {
        Append(plain, Sha256().Add(seed).Add(Bytes{0, 0, 0, counter}).Finish());
    }
    // Whole hashes overshoot: a masked block of 223 bytes takes seven rounds, or 224 bytes, and
    // the last one is cut off.
    plain.resize(masked.size());
    std::ranges::transform(plain, masked, plain.begin(), std::bit_xor<uint8_t>());
    return plain;
}

}  // namespace

std::optional<Bytes> DecryptWithBridgeKey(ByteView ciphertext) {
    const Bytes encoded = RaiseToPrivateExponent(ciphertext);
    const ByteView maskedBlock = ByteView(encoded).From(1 + kHashSize);
    // The inner call runs first: the masked block yields the seed from bytes 1 to 32, and the seed
    // then unmasks the block.
    const Bytes block = Unmasked(maskedBlock, Unmasked(ByteView(encoded).Sub(1, kHashSize), maskedBlock));

    // Behind the 32-byte label hash come zeros, possibly none, then a byte 1 and the message.
    const auto separator = std::find_if(block.begin() + kHashSize, block.end(), [](uint8_t byte) { return byte != 0; });
    const bool decodes = encoded[0] == 0 && std::ranges::equal(ByteView(block).first(kHashSize), Sha256::Of({})) &&
                         separator != block.end() && *separator == 1;
    if (!decodes) return std::nullopt;
    return Bytes(separator + 1, block.end());
}

}  // namespace ostrivan::sim::portable
