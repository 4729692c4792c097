// The crypto library against libcrypto, which has 64-bit words and assembly.
#include <algorithm>
#include <random>
#include <vector>

#include <openssl/aes.h>
#include <openssl/bn.h>

#include "bench/support/measure.h"
#include "linux/crypto/aes_ctr.h"
#include "linux/crypto/bignum_convert.h"
#include "linux/crypto/modular.h"

namespace ostrivan::crypto {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kRounds = 20;
constexpr uint32_t kNumberSize = 2048 / 8;
constexpr uint32_t kMessageSize = 1 << 20;

// The generator is static and has its default seed: successive calls give different bytes, yet
// each run of the program gets the same ones.
Bytes RandomBytes(size_t size) {
    static std::independent_bits_engine<std::mt19937, 8, uint32_t> generator;
    Bytes bytes(size);
    // Passed by reference so that the static generator itself advances. A copy would start from
    // the same state in each call, and equally long results would all be equal.
    std::ranges::generate(bytes, std::ref(generator));
    return bytes;
}

// The same odd number of 2048 bits for both libraries.
struct Operand {
    Operand() {
        Bytes octets = RandomBytes(kNumberSize);
        // The octets are big-endian. The top bit of the first gives the number its full 2048 bits,
        // and the low bit of the last makes it odd, as Montgomery multiplication needs of a
        // modulus.
        octets.front() |= 0x80;
        octets.back() |= 1;
        PLTX_OS2BN(octets.data(), kNumberSize, ours.get());
        BN_bin2bn(octets.data(), kNumberSize, theirs.get());
    }

    // Both numbers are written out at the full 256 octets, with leading zeros, so a power that
    // happens to be shorter still compares octet by octet.
    bool BothAgree() const {
        Bytes ourOctets(kNumberSize), theirOctets(kNumberSize);
        PLTX_I2OSP(ours.get(), kNumberSize, ourOctets.data());
        BN_bn2binpad(theirs.get(), theirOctets.data(), kNumberSize);
        return ourOctets == theirOctets;
    }

    Allocated<PLTX_BN> ours{PLTX_BN_Init(kNumberSize / 2 + 1)};
    std::unique_ptr<BIGNUM, decltype(&BN_free)> theirs{BN_new(), BN_free};
};

void MeasureExponentiation() {
    // The power starts as one more random number, which both sides overwrite. The const applies to
    // the owning pointers, not to the numbers behind them.
    const Operand base, exponent, modulus, power;
    const std::unique_ptr<BN_CTX, decltype(&BN_CTX_free)> context(BN_CTX_new(), BN_CTX_free);
    const auto ours = [&] {
        bench::Require(
            PLTX_BN_ModExpWin(power.ours.get(), base.ours.get(), exponent.ours.get(), modulus.ours.get()) == kOk,
            "the exponentiation succeeds");
    };
    const auto yardstick = [&] {
        // With a null last argument libcrypto sets up the Montgomery form of the modulus in each
        // call, so the yardstick's time includes that work.
        BN_mod_exp_mont(power.theirs.get(), base.theirs.get(), exponent.theirs.get(), modulus.theirs.get(),
                        context.get(), nullptr);
    };
    bench::Compare("modexp_2048", 10, ours, yardstick, kRounds);
    // Compares what the last rounds left behind, outside the measured time.
    bench::Require(power.BothAgree(), "both powers are equal");
}

void MeasureCounterMode() {
    const Bytes key = RandomBytes(16);
    const Bytes message = RandomBytes(kMessageSize);
    Bytes ourResult(kMessageSize), theirResult(kMessageSize);
    const auto ours = [&] { cc_aes_ctr(key.data(), 16, nullptr, message.data(), kMessageSize, ourResult.data()); };
    // Nothing but the block function, so the yardstick does less than we do.
    const auto yardstick = [&] {
        // The key is expanded inside the measured work because our function, too, is given the raw
        // key in each call.
        AES_KEY expanded;
        AES_set_encrypt_key(key.data(), 128, &expanded);
        // The counter starts afresh in each round, so each round writes the same key stream. The
        // message is 1,048,576 / 16 = 65,536 whole blocks, with no partial one at the end.
        uint8_t counter[AES_BLOCK_SIZE] = {};
        for (uint32_t offset = 0; offset < kMessageSize; offset += AES_BLOCK_SIZE) {
            AES_encrypt(incr_iv(counter), &theirResult[offset], &expanded);
        }
    };
    bench::Compare("aes_ctr", 1.5, ours, yardstick, kRounds);

    // Turns the key stream into the ciphertext. This must happen once and after the last round: a
    // second pass would undo it, and another round would overwrite it.
    std::ranges::transform(theirResult, message, theirResult.begin(), std::bit_xor<uint8_t>());
    bench::Require(ourResult == theirResult, "both ciphertexts are equal");
}

}  // namespace
}  // namespace ostrivan::crypto

int main() {
    ostrivan::crypto::MeasureExponentiation();
    ostrivan::crypto::MeasureCounterMode();
}
