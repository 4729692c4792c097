#include "storage/commands/portable/shadow_area_key.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string_view>

#include "common/guard.h"
#include "common/settings.h"
#include "common/sha256.h"
#include "storage/commands/portable/bridge_blocks.h"

namespace ostrivan::portable {
namespace {

constexpr size_t kKeySize = 32;
constexpr size_t kNonceSize = 32;
constexpr std::string_view kMask = "r7#Kq2!xWm9$Tb4&Zc6%Hn1*Vd8@Ls3+";
static_assert(kMask.size() == kKeySize);

using SubstitutionTable = std::array<uint8_t, 256>;

// The AES S-box (FIPS 197, 5.1.1): the inverse in GF(2^8), then an affine map. The powers of 3 run through the whole
// field, and the inverse of 3^i is 3^(255 - i).
constexpr SubstitutionTable MakeSBox() {
    constexpr uint8_t kFieldPolynomial = 0x1B;
    constexpr uint8_t kAffineConstant = 0x63;

    SubstitutionTable powers{1};
    for (size_t i = 1; i < powers.size(); ++i) {
        const uint8_t previous = powers[i - 1];
        powers[i] = static_cast<uint8_t>(previous ^ previous << 1 ^ (previous >= 0x80 ? kFieldPolynomial : 0));
    }
    SubstitutionTable box{kAffineConstant};
    for (size_t i = 0; i < 255; ++i) {
        const uint8_t inverse = powers[255 - i];
        box[powers[i]] = inverse ^ std::rotl(inverse, 1) ^ std::rotl(inverse, 2) ^ std::rotl(inverse, 3) ^
                         std::rotl(inverse, 4) ^ kAffineConstant;
    }
    return box;
}

constexpr SubstitutionTable Inverted(const SubstitutionTable& table) {
    SubstitutionTable inverse{};
    for (size_t i = 0; i < table.size(); ++i) inverse[table[i]] = static_cast<uint8_t>(i);
    return inverse;
}

constexpr SubstitutionTable kSBox = MakeSBox();
constexpr SubstitutionTable kInverseSBox = Inverted(kSBox);
static_assert(kSBox[0x01] == 0x7C && kSBox[0x53] == 0xED && kSBox[0xFF] == 0x16);

constinit std::array<uint8_t, kKeySize> ShadowAreaKeyBuffer{};
[[maybe_unused]] const bool kBuiltAtLoad = Guard(LOG_SITE_AS("BuildShadowAreaKey"), BuildShadowAreaKey);

}  // namespace

void BuildShadowAreaKey() {
    if (const std::optional<Secret<Bytes>> key = ReadStoredKeySetting(settings::kShadowAreaKey)) {
        for (size_t i = 0; i < kKeySize; ++i)
            ShadowAreaKeyBuffer[i] = static_cast<uint8_t>(kSBox[key->at(i)] ^ kMask[i]);
        return;
    }
    const Secret<Bytes> scrambled = FromHex(settings::kShadowAreaKey.defaultValue);
    std::ranges::copy(ByteView(scrambled).Sub(0, kKeySize), ShadowAreaKeyBuffer.begin());
}

void DescrambleKeyBuffer(Bytes& buffer) {
    for (size_t i = 0; i < buffer.size(); ++i) {
        buffer[i] = kInverseSBox[static_cast<uint8_t>(buffer[i] ^ kMask[i % kMask.size()])];
    }
}

void AppendShadowAuthentication(Bytes& chunk, ByteView challenge) {
    Secret<Bytes> key(ShadowAreaKeyBuffer.begin(), ShadowAreaKeyBuffer.end());
    DescrambleKeyBuffer(key);
    const Sha256Digest digest = Sha256().Add(key).Add(challenge.Sub(0, kNonceSize)).Finish();

    const size_t blockOffset = chunk.size();
    chunk.reserve(blockOffset + kBlockSize);  // resize alone would double the allocation
    chunk.resize(blockOffset + kBlockSize);
    ByteWriter(chunk).Copy(blockOffset, digest);
}

}  // namespace ostrivan::portable
