/*
 * Produces random bytes by running AES-128 decryption over a time-and-entropy block and a seed
 * vector that the caller keeps. That vector is the state carried from one call to the next, so
 * calls that share it must not overlap. The key is read from the settings on the first call and
 * kept, and a malformed one makes later calls fail too.
 */
#include "linux/crypto/x931.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <optional>

#include "linux/crypto/aes.h"
#include "linux/crypto/detail/entropy.h"
#include "linux/crypto/detail/guard.h"
#include "linux/crypto/detail/hex.h"
#include "linux/crypto/detail/round_keys.h"
#include "linux/settings.h"

namespace ostrivan::crypto {
namespace {

constexpr int kKeyBits = 128;

std::optional<WipedBytes> ReadKeySetting() {
    const std::string_view text = settings::Read(settings::kGeneratorKey, settings::kDefaultGeneratorKey);
    // Four bits per hex digit: the 128-bit key needs exactly 32 digits.
    return text.size() == kKeyBits / 4 ? HexToBytes(text) : std::nullopt;
}

AesBlock DateTimeVector() {
    std::array<uint32_t, 4> words = {entropy::CalendarTime(), entropy::ProcessorTime()};
    entropy::Fill(&words[2], 2 * sizeof(uint32_t));
    return std::bit_cast<AesBlock>(words);
}

AesBlock Xor(AesBlock a, const uint8_t* b) {
    std::transform(a.begin(), a.end(), b, a.begin(), std::bit_xor<uint8_t>());
    return a;
}

void Generate(const WipedBytes& key, uint8_t* seedVector, size_t size, uint8_t* out) {
    RoundKeys keys;
    const int rounds = PLTX_rijndaelKeySetupDec(keys.words, key.data(), kKeyBits);
    // Takes the block by value, so the caller's copy survives the decryption in place.
    const auto decrypt = [&](AesBlock block) {
        PLTX_rijndaelDecrypt(keys.words, rounds, block.data(), block.data());
        return block;
    };

    const AesBlock intermediate = decrypt(DateTimeVector());
    AesBlock mixed{};
    for (size_t done = 0; done < size; done += kAesBlockSize) {
        mixed = Xor(intermediate, seedVector);
        const AesBlock random = decrypt(mixed);
        mixed = Xor(mixed, random.data());
        std::ranges::copy(decrypt(mixed), seedVector);
        // The last block may be cut short: 20 bytes take 16 and then 4, yet the seed vector
        // advances by a full step.
        std::copy_n(random.begin(), std::min(kAesBlockSize, size - done), out + done);
    }
    std::ranges::copy(Xor(mixed, seedVector), seedVector);
}

}  // namespace

int PLTX_RNG_X931(uint8_t* seedVector, uint32_t bits, uint8_t* out) {
    return Guard({seedVector}, [&] {
        static const std::optional<WipedBytes> K_ANSI_X9_31 = ReadKeySetting();
        if (!K_ANSI_X9_31 || (out == nullptr && bits != 0)) {
            return kError;
        }
        // Rounds up without the overflow that bits + 7 could cause; 129 bits give 17 bytes.
        Generate(*K_ANSI_X9_31, seedVector, bits / 8 + (bits % 8 != 0), out);
        return kOk;
    });
}

}  // namespace ostrivan::crypto
