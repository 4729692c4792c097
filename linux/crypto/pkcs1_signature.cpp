// EMSA-PKCS1-v1_5 and EMSA-PSS (RFC 8017, sections 9.2 and 9.1).
#include <algorithm>

#include "linux/crypto/detail/guard.h"
#include "linux/crypto/detail/masking.h"
#include "linux/crypto/detail/random_stream.h"
#include "linux/crypto/pkcs1.h"

namespace ostrivan::crypto {
namespace {

constexpr uint8_t kSignatureBlockType = 0x01;
constexpr uint8_t kSignaturePadding = 0xFF;
constexpr uint32_t kDigestInfoSize = sizeof PLTX_DER_SHA1 + kSha1Size;
// 46 bytes: the 35 of the DigestInfo, the leading zero, the block type, eight bytes of padding and
// the zero after them.
constexpr uint32_t kShortestVersion15Block = kDigestInfoSize + 11;

constexpr uint32_t kSaltSize = 20;
constexpr uint8_t kPssTrailer = 0xBC;

bool IsSha1Digest(uint32_t hashLength, int hashId) {
    return hashLength == kSha1Size && IsSha1(hashId);
}

// The hash that PSS puts into the encoding covers eight zero bytes, the message digest and the
// salt. The encoder and the check must build it alike. The digest has to be kSha1Size bytes long,
// which both test beforehand through IsSha1Digest.
Digest SaltedHash(const uint8_t* hash, ByteSpan salt) {
    constexpr uint8_t kPrefix[8] = {};
    return Hash({kPrefix, {hash, kSha1Size}, salt});
}

// A PSS encoding has one bit less than the modulus, so that it is always the smaller number.
struct PssLayout {
    explicit PssLayout(uint32_t modulusBits) {
        // The encoding has modulusBits - 1 bits. For 1024 bits, 7 are left for the first byte, so
        // the mask is 0x7F and no byte is skipped. For 1025 bits the encoding fills whole bytes:
        // the first byte of em is skipped and the mask is 0xFF.
        const uint32_t topBits = (modulusBits - 1) % 8;
        skippedBytes = topBits == 0 ? 1 : 0;
        firstByteMask = topBits == 0 ? 0xFF : static_cast<uint8_t>((1 << topBits) - 1);
    }

    uint32_t skippedBytes;
    uint8_t firstByteMask;
};

}  // namespace

int PLTX_EMSA_PKCS1_v1_5_Encode(uint8_t* em, uint32_t k, const uint8_t* hash, uint32_t hashLength, int hashId) {
    return GuardRsa({em, hash}, [&] {
        if (!IsSha1Digest(hashLength, hashId) || k < kShortestVersion15Block) {
            return kError;
        }
        uint8_t* digestInfo = em + k - kDigestInfoSize;
        // The digest moves first, as it may lie inside em, where the writes below could destroy
        // it. With k = 128 the DigestInfo starts at em[93], the padding fills em[2] to em[91] and
        // em[92] is the zero between them.
        std::memmove(digestInfo + sizeof PLTX_DER_SHA1, hash, kSha1Size);
        std::ranges::copy(PLTX_DER_SHA1, digestInfo);
        em[0] = 0;
        em[1] = kSignatureBlockType;
        std::fill(em + 2, digestInfo - 1, kSignaturePadding);
        digestInfo[-1] = 0;
        return kOk;
    });
}

int PLTX_Enpad_Rsassa_pkcs15(uint8_t* em, uint32_t k, const uint8_t* hash, uint32_t hashLength, int hashId) {
    return PLTX_EMSA_PKCS1_v1_5_Encode(em, k, hash, hashLength, hashId);
}

// Comparing with a fresh encoding leaves no room for the forgeries that a lenient parser would let through.
int PLTX_Depad_Rsassa_pkcs15(const uint8_t* em, uint32_t emLength, const uint8_t* hash, uint32_t hashLength,
                             int hashId) {
    return GuardRsa({em, hash}, [&] {
        const ByteSpan block = ByteSpan(em, emLength).subspan(emLength > 0 && em[0] == 0 ? 1 : 0);
        // The encoder writes a leading zero, which block no longer has, so its buffer is one byte
        // longer and that byte is left out of the comparison.
        WipedBytes expected(block.size() + 1);
        const auto k = static_cast<uint32_t>(expected.size());
        if (PLTX_EMSA_PKCS1_v1_5_Encode(expected.data(), k, hash, hashLength, hashId) != kOk) {
            return kInvalid;
        }
        return std::ranges::equal(block, ByteSpan(expected).subspan(1)) ? kValid : kInvalid;
    });
}

int PLTX_Enpad_Rsassa_pss(uint8_t* em, uint32_t modulusBits, const uint8_t* hash, uint32_t hashLength, uint32_t k,
                          int hashId) {
    return GuardRsa({em, hash}, [&] {
        const PssLayout layout(modulusBits);
        if (!IsSha1Digest(hashLength, hashId) || k < layout.skippedBytes + kSha1Size + kSaltSize + 2) {
            return kError;
        }
        const WipedBytes salt = RandomStream().Draw(kSaltSize);
        // Computed before em is cleared, because hash may point into em.
        const Digest saltedHash = SaltedHash(hash, salt);

        // This also sets the skipped byte to zero, which nothing below writes.
        std::fill_n(em, k, 0);
        const std::span<uint8_t> dataBlock(em + layout.skippedBytes, em + k - kSha1Size - 1);
        PlacePayload(dataBlock, salt);
        ApplyMask(dataBlock, saltedHash);
        // Masking may set the bits above the encoding's length, so they are cleared after it. For
        // k = 128 and 1024 bits, the data block is em[0] to em[106], the salted hash follows up to
        // em[126] and the trailer is em[127].
        dataBlock[0] &= layout.firstByteMask;
        std::ranges::copy(saltedHash, dataBlock.data() + dataBlock.size());
        em[k - 1] = kPssTrailer;
        return kOk;
    });
}

int PLTX_Depad_Rsassa_pss(const uint8_t* em, uint32_t modulusBits, const uint8_t* hash, uint32_t hashLength, uint32_t k,
                          int hashId) {
    return GuardRsa({em, hash}, [&] {
        const PssLayout layout(modulusBits);
        // kSaltSize is not part of this bound, because the length of the salt comes from what
        // FindPayload returns.
        if (!IsSha1Digest(hashLength, hashId) || k < layout.skippedBytes + kSha1Size + 2) {
            return kInvalid;
        }
        // The mask is a run of low one bits, so a byte above it has a bit set where the encoding
        // must have none: 0x80 fails against 0x7F.
        const bool topIsClear = layout.skippedBytes != 0 ? em[0] == 0 : em[0] <= layout.firstByteMask;
        if (!topIsClear || em[k - 1] != kPssTrailer) {
            return kInvalid;
        }
        const ByteSpan saltedHash(em + k - kSha1Size - 1, kSha1Size);
        WipedBytes dataBlock(em + layout.skippedBytes, saltedHash.data());
        ApplyMask(dataBlock, saltedHash);
        // The encoder cleared these bits after masking, so removing the mask puts mask bits in
        // their place. They must go before FindPayload reads the block.
        dataBlock[0] &= layout.firstByteMask;

        const std::optional<ByteSpan> salt = FindPayload(dataBlock);
        return salt && std::ranges::equal(SaltedHash(hash, *salt), saltedHash) ? kValid : kInvalid;
    });
}

}  // namespace ostrivan::crypto
