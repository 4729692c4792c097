/*
 * Builds the SHA-1 mask generator and the payload layout on top of one hash helper. ApplyMask
 * hashes the seed with a running counter and xors the digests into its target, so a second call
 * with the same seed takes the mask off again. PLTX_MGF1 is the plain-pointer entry to it.
 */
#include "linux/crypto/detail/masking.h"

#include <algorithm>

#include "linux/crypto/detail/guard.h"
#include "linux/crypto/pkcs1.h"
#include "linux/crypto/wiped_vector.h"

namespace ostrivan::crypto {

bool IsSha1(int hashId) {
    return hashId == 0 || hashId == PLTX_HASH_SHA1;
}

Digest Hash(std::initializer_list<ByteSpan> pieces) {
    SHAContext context;
    SHAInit(&context);
    for (ByteSpan piece : pieces) {
        SHAUpdate(&context, piece.data(), static_cast<uint32_t>(piece.size()));
    }
    Digest digest;
    SHAFinal(digest.data(), &context);
    return digest;
}

void ApplyMask(std::span<uint8_t> target, ByteSpan seed) {
    for (uint32_t counter = 0; !target.empty(); ++counter) {
        uint8_t counterBytes[4];
        StoreBe32(counterBytes, counter);
        const Digest mask = Hash({seed, counterBytes});
        // The last digest is cut to what remains: 50 bytes take 20, 20 and 10.
        const size_t count = std::min(mask.size(), target.size());
        for (size_t i = 0; i < count; ++i) {
            target[i] ^= mask[i];
        }
        target = target.subspan(count);
    }
}

void PlacePayload(std::span<uint8_t> block, ByteSpan payload) {
    // The block must be at least one byte longer than the payload, or the index wraps. The bytes
    // before the separator are not written, so the caller must have zeroed the padding.
    block[block.size() - payload.size() - 1] = kPayloadSeparator;
    std::ranges::copy(payload, block.last(payload.size()).begin());
}

std::optional<ByteSpan> FindPayload(ByteSpan block) {
    const auto separator = std::ranges::find_if(block, [](uint8_t byte) { return byte != 0; });
    if (separator == block.end() || *separator != kPayloadSeparator) {
        return std::nullopt;
    }
    return ByteSpan(separator + 1, block.end());
}

int PLTX_MGF1(int hashId, uint8_t* mask, const uint8_t* seed, uint32_t seedLength, uint32_t maskLength) {
    return GuardRsa({mask, seed}, [&] {
        if (!IsSha1(hashId)) {
            return kError;
        }
        WipedBytes bytes(maskLength);
        // Masking zero bytes yields the mask itself. It is copied out last, so the seed may
        // overlap the destination.
        ApplyMask(bytes, {seed, seedLength});
        std::ranges::copy(bytes, mask);
        return kOk;
    });
}

}  // namespace ostrivan::crypto
