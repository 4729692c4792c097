/*
 * Checks the random number generator and two RSA functions, for exact output and for failure
 * without entropy. The entropy functions are defined at the end of the file with fixed values, so
 * that the expected bytes stay the same.
 */
#include "linux/crypto/x931.h"

#include <cstring>
#include <stdexcept>

#include <gtest/gtest.h>

#include "linux/crypto/detail/entropy.h"
#include "linux/crypto/rsa.h"
#include "tests/linux/support/bytes.h"

namespace ostrivan::crypto {
namespace {

bool kernelHasRandomBytes = true;

class Generator : public testing::Test {
protected:
    Generator() {
        setenv("OSTRIVAN_X931_KEY", "000102030405060708090a0b0c0d0e0f", 1);
        kernelHasRandomBytes = true;
    }

    Bytes seedVector = FromHex("101112131415161718191a1b1c1d1e1f");
    Bytes out = Bytes(26, 0xEE);
};

// The expected values were worked out step by step with OpenSSL's command-line AES.
TEST_F(Generator, TakesItsStepsAndWritesWholeBytes) {
    EXPECT_EQ(PLTX_RNG_X931(seedVector.data(), 0, out.data()), 0);
    // 196 bits take 24.5 bytes, rounded up to 25, so the 26th byte of out must keep its 0xEE. The
    // call before asks for 0 bits and succeeds.
    EXPECT_EQ(PLTX_RNG_X931(seedVector.data(), 196, out.data()), 0);
    EXPECT_EQ(out, FromHex("060681a8cfdc29769a8bd5140e8a28e2612524ef15b4e4eb0b EE"));
    EXPECT_EQ(seedVector, FromHex("4de18be3cd870f3a6fef06ee7937e0d0"));
}

TEST_F(Generator, NothingIsMadeWithoutTheKernelsRandomBytes) {
    kernelHasRandomBytes = false;
    EXPECT_EQ(PLTX_RNG_X931(seedVector.data(), 8, out.data()), -1);
    EXPECT_EQ(cc_RSA_genKeypair(64, out.data(), nullptr, out.data(), nullptr, out.data(), nullptr), -1);
    EXPECT_EQ(PLTX_Enpad_Rsaes_pkcs15(out.data(), seedVector.data(), 1, 26), -1);
    // All three calls must fail before they write anything to out.
    EXPECT_EQ(out, Bytes(26, 0xEE));
}

}  // namespace

uint32_t entropy::CalendarTime() {
    return 0x11223344;
}

uint32_t entropy::ProcessorTime() {
    return 0x55667788;
}

void entropy::Fill(void* buffer, size_t size) {
    if (!kernelHasRandomBytes) {
        throw std::runtime_error("getrandom");
    }
    std::memset(buffer, 0xA5, size);
}

}  // namespace ostrivan::crypto
