// EME-PKCS1-v1_5 and EME-OAEP (RFC 8017, sections 7.2 and 7.1).
#include <algorithm>

#include "linux/crypto/detail/guard.h"
#include "linux/crypto/detail/masking.h"
#include "linux/crypto/detail/random_stream.h"
#include "linux/crypto/pkcs1.h"

namespace ostrivan::crypto {
namespace {

constexpr uint8_t kEncryptionBlockType = 0x02;
constexpr uint32_t kFewestPaddingBytes = 8;
constexpr uint32_t kFramingBytes = 3;  // the leading zero, the block type and the zero after the padding
// 42 bytes: the label hash and the seed with 20 each, the leading zero, and the byte that marks
// the start of the message.
constexpr uint32_t kOaepOverhead = 2 * kSha1Size + 2;

bool Fits(uint32_t messageLength, uint32_t overhead, uint32_t k) {
    // The sum is taken in 64 bits because it could wrap in 32: a messageLength of 0xFFFFFFFF plus
    // 11 would become 10 and seem to fit.
    return uint64_t{messageLength} + overhead <= k;
}

WipedBytes NonZeroPadding(uint32_t size) {
    WipedBytes padding = RandomStream().Draw(size);
    for (uint8_t& byte : padding) {
        // A zero byte would end the padding early when the block is decoded, so each one is drawn
        // again until it is something else.
        while (byte == 0) {
            entropy::Fill(&byte, 1);
        }
    }
    return padding;
}

// The k - 1 bytes after the leading zero, which may have been left off; empty when em is neither.
ByteSpan AfterLeadingZero(ByteSpan em, uint32_t k) {
    // Both accepted forms yield the same k - 1 bytes, so the decoders can use fixed offsets. A
    // block of k bytes that starts with something other than zero is refused.
    if (em.size() == k && k > 0 && em[0] == 0) {
        return em.subspan(1);
    }
    return k > 0 && em.size() == k - 1 ? em : ByteSpan();
}

// The length is only an output and does not limit the copy. The message buffer needs room for the
// longest result, k - 11 bytes in version 1.5 and k - 42 in OAEP. In version 1.5 decoded points
// into em, so memmove allows message to overlap it.
int HandOut(ByteSpan decoded, uint8_t* message, uint32_t* messageLength) {
    std::memmove(message, decoded.data(), decoded.size());
    if (messageLength != nullptr) {
        *messageLength = static_cast<uint32_t>(decoded.size());
    }
    return kOk;
}

}  // namespace

int PLTX_Enpad_Rsaes_pkcs15(uint8_t* em, const uint8_t* message, uint32_t messageLength, uint32_t k) {
    return GuardRsa({em, message}, [&] {
        if (!Fits(messageLength, kFramingBytes + kFewestPaddingBytes, k)) {
            return kUnsupportedSize;
        }
        const WipedBytes padding = NonZeroPadding(k - messageLength - kFramingBytes);
        // The message moves before the other bytes are written, since it may lie inside em. With k
        // = 128 and 20 bytes of message, the 105 padding bytes fill em[2] to em[106], the zero is
        // em[107] and the message starts at em[108].
        std::memmove(em + k - messageLength, message, messageLength);
        em[0] = 0;
        em[1] = kEncryptionBlockType;
        std::ranges::copy(padding, em + 2);
        em[k - messageLength - 1] = 0;
        return kOk;
    });
}

int PLTX_Depad_Rsaes_pkcs15(uint8_t* message, uint32_t* messageLength, const uint8_t* em, uint32_t emLength,
                            uint32_t k) {
    return GuardRsa({message, em}, [&] {
        const ByteSpan block = AfterLeadingZero({em, emLength}, k);
        if (block.empty() || block[0] != kEncryptionBlockType) {
            return kError;
        }
        const ByteSpan padded = block.subspan(1);
        const auto paddingLength = static_cast<size_t>(std::ranges::find(padded, 0) - padded.begin());
        // When there is no zero, find returns the end and the length equals the whole size. A zero
        // as the last byte is accepted and means an empty message.
        if (paddingLength == padded.size() || paddingLength < kFewestPaddingBytes) {
            return kError;
        }
        return HandOut(padded.subspan(paddingLength + 1), message, messageLength);
    });
}

int PLTX_Enpad_Rsaes_oaep(uint8_t* em, const uint8_t* message, uint32_t messageLength, uint32_t k, int hashId) {
    return GuardRsa({em, message}, [&] {
        if (!IsSha1(hashId) || !Fits(messageLength, kOaepOverhead, k)) {
            return kError;
        }
        // What remains after the leading zero and the seed: 107 bytes for k = 128.
        WipedBytes dataBlock(k - kSha1Size - 1);
        std::ranges::copy(Hash({}), dataBlock.begin());  // the label is empty
        PlacePayload(dataBlock, {message, messageLength});

        WipedBytes seed = RandomStream().Draw(kSha1Size);
        // The order matters. The seed masks the data block, and the block so masked then masks the
        // seed. The decoder has only the masked block at first, so it must recover the seed before
        // the block.
        ApplyMask(dataBlock, seed);
        ApplyMask(seed, dataBlock);

        em[0] = 0;
        std::ranges::copy(seed, em + 1);
        std::ranges::copy(dataBlock, em + 1 + kSha1Size);
        return kOk;
    });
}

int PLTX_Depad_Rsaes_oaep(uint8_t* message, uint32_t* messageLength, const uint8_t* em, uint32_t emLength, uint32_t k,
                          int hashId) {
    return GuardRsa({message, em}, [&] {
        const ByteSpan block = AfterLeadingZero({em, emLength}, k);
        // The lower bound on k must hold before the block is split: at k = 42 the data block has
        // 21 bytes, just the label hash and the marker of an empty message.
        if (block.empty() || k < kOaepOverhead || !IsSha1(hashId)) {
            return kError;
        }
        WipedBytes seed(block.begin(), block.begin() + kSha1Size);
        WipedBytes dataBlock(block.begin() + kSha1Size, block.end());
        ApplyMask(seed, dataBlock);
        ApplyMask(dataBlock, seed);

        // The label and the payload are both examined before either decides, and a failure of one
        // or the other gives the same kError.
        const bool labelMatches = std::ranges::equal(Hash({}), ByteSpan(dataBlock).first(kSha1Size));
        const std::optional<ByteSpan> decoded = FindPayload(ByteSpan(dataBlock).subspan(kSha1Size));
        return labelMatches && decoded ? HandOut(*decoded, message, messageLength) : kError;
    });
}

}  // namespace ostrivan::crypto
