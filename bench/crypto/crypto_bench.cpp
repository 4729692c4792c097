// SHA-256 and AES-256 of the shipped libcrypto. Users run the 32-bit build, which must not be much slower than the
// 64-bit one: without arguments the program prints its two times for the 32-bit run, which takes them as its
// yardsticks.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <openssl/aes.h>

#include "bench/support/measure.h"
#include "common/sha256.h"
#include "common/sizes.h"

namespace ostrivan {
namespace {

constexpr int kRounds = 3;

// The best of the rounds, in milliseconds.
double Milliseconds(const std::function<void()>& work) {
    double best = 1e300;
    for (int round = 0; round < kRounds; ++round) best = std::min(best, bench::SecondsOf(work) * 1000);
    return best;
}

double HashZeros() {
    const std::vector<uint8_t> zeros(256 * kMiB);
    // sha256sum of 256 MiB of zeros.
    constexpr uint8_t kExpected[] = {0xa6, 0xd7, 0x2a, 0xc7, 0x69, 0x0f, 0x53, 0xbe, 0x6a, 0xe4, 0x6b,
                                     0xa8, 0x85, 0x06, 0xbd, 0x97, 0x30, 0x2a, 0x09, 0x3f, 0x71, 0x08,
                                     0x47, 0x2b, 0xd9, 0xef, 0xc3, 0xce, 0xfd, 0xa0, 0x64, 0x84};
    return Milliseconds([&] {
        const Sha256Digest digest = Sha256().Add(zeros).Finish();
        bench::Require(std::equal(std::begin(kExpected), std::end(kExpected), digest.begin()), "digest");
    });
}

double DecryptBlocks() {
    const std::vector<uint8_t> original(64 * kMiB, 0x5a);
    std::vector<uint8_t> encrypted(original.size()), decrypted(original.size());
    const uint8_t key[32] = {7, 1, 8, 2, 8, 1, 8, 2, 8, 4, 5, 9, 0, 4, 5, 2};
    AES_KEY encryption, decryption;
    AES_set_encrypt_key(key, 256, &encryption);
    AES_set_decrypt_key(key, 256, &decryption);
    for (size_t at = 0; at < original.size(); at += AES_BLOCK_SIZE) {
        AES_encrypt(&original[at], &encrypted[at], &encryption);
    }
    const double time = Milliseconds([&] {
        for (size_t at = 0; at < encrypted.size(); at += AES_BLOCK_SIZE) {
            AES_decrypt(&encrypted[at], &decrypted[at], &decryption);
        }
    });
    bench::Require(decrypted == original, "decryption");
    return time;
}

}  // namespace
}  // namespace ostrivan

int main(int argc, char** argv) {
    using namespace ostrivan;
    const double hash = HashZeros();
    const double decrypt = DecryptBlocks();
    if (argc < 3) {
        std::printf("%.3f %.3f\n", hash, decrypt);
        return 0;
    }
    bench::Report("sha256", hash, std::atof(argv[1]), 1.5, "ms");
    bench::Report("aes_decrypt", decrypt, std::atof(argv[2]), 1.5, "ms");
}
