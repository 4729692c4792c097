#include <openssl/aes.h>
#include <openssl/sha.h>

#include "linux/crypto/aes.h"
#include "linux/crypto/aes_ctr.h"
#include "linux/crypto/sha1.h"
#include "tests/linux/crypto/numbers.h"

namespace ostrivan::crypto {
namespace {

TEST(Aes, ReproducesTheExamplesOfFips197InPlace) {
    const Bytes key = FromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    const Bytes plain = FromHex("00112233445566778899aabbccddeeff");
    const std::tuple<decltype(&PLTX_AES128_Encryption), decltype(&PLTX_AES128_Decryption), const char*> cases[] = {
        {PLTX_AES128_Encryption, PLTX_AES128_Decryption, "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {PLTX_AES192_Encryption, PLTX_AES192_Decryption, "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {PLTX_AES256_Encryption, PLTX_AES256_Decryption, "8ea2b7ca516745bfeafc49904b496089"},
    };
    for (const auto& [encrypt, decrypt, cipher] : cases) {
        Bytes block = plain;
        EXPECT_EQ(encrypt(block.data(), block.data(), key.data()), 0);
        EXPECT_EQ(block, FromHex(cipher));
        EXPECT_EQ(decrypt(block.data(), block.data(), key.data()), 0);
        EXPECT_EQ(block, plain);
    }
}

TEST(Aes, AgreesWithLibcryptoOnRandomKeys) {
    for (int i = 0; i < 300; ++i) {
        const int bits = 128 + 64 * (i % 3);
        const Bytes key = RandomBytes(bits / 8);
        const Bytes plain = RandomBytes(16);
        Bytes expected(16), actual(16);
        AES_KEY reference;
        AES_set_encrypt_key(key.data(), bits, &reference);
        AES_encrypt(plain.data(), expected.data(), &reference);

        uint32_t keys[kAesMaxRoundKeyWords];
        PLTX_rijndaelEncrypt(keys, PLTX_rijndaelKeySetupEnc(keys, key.data(), bits), plain.data(), actual.data());
        ASSERT_EQ(actual, expected);
        PLTX_rijndaelDecrypt(keys, PLTX_rijndaelKeySetupDec(keys, key.data(), bits), expected.data(), actual.data());
        ASSERT_EQ(actual, plain);
    }
}

TEST(Aes, DoesNotReadAKeyOfAnUnsupportedLength) {
    uint32_t keys[kAesMaxRoundKeyWords];
    EXPECT_EQ(PLTX_rijndaelKeySetupEnc(keys, Bytes(8).data(), 64), 0);
    EXPECT_EQ(PLTX_rijndaelKeySetupDec(keys, Bytes(8).data(), 512), 0);
}

TEST(AesCtr, ReproducesRfc3686AndChecksItsArguments) {
    const Bytes key = FromHex("AE6852F8121067CC4BF7A5765577F39E");
    const Bytes block = FromHex("00000030 0000000000000000 DEADBEEF");
    Bytes text = FromText("Single block msg");

    EXPECT_EQ(cc_aes_ctr(key.data(), 16, block.data(), text.data(), 16, text.data()), 0);
    EXPECT_EQ(text, FromHex("E4095D4FB7A7B3792D6175A3261311B8"));
    EXPECT_EQ(cc_aes_ctr(key.data(), 20, block.data(), text.data(), 16, text.data()), -2);
    EXPECT_EQ(cc_aes_ctr(key.data(), 16, block.data(), nullptr, 16, text.data()), -1);
    EXPECT_EQ(cc_aes_ctr(key.data(), 16, block.data(), nullptr, 0, text.data()), 0);
}

TEST(AesCtr, CarriesThroughTheCounterButNeverIntoTheNonce) {
    const Bytes key = RandomBytes(32);
    Bytes stream(256 * 16 + 5);
    ASSERT_EQ(cc_aes_ctr(key.data(), 32, nullptr, stream.data(), 256 * 16 + 5, stream.data()), 0);

    Bytes expected = Bytes(14) + FromHex("0101");
    AES_KEY reference;
    AES_set_encrypt_key(key.data(), 256, &reference);
    AES_encrypt(expected.data(), expected.data(), &reference);
    EXPECT_EQ(Bytes(stream.end() - 5, stream.end()), ZeroPadded(expected, 5));

    Bytes last(16, 0xFF);
    incr_iv(last.data());
    EXPECT_EQ(last, Bytes(12, 0xFF) + Bytes(4));
}

TEST(Sha1, AgreesWithFips180AndWithLibcryptoInPiecesOfAnySize) {
    Bytes digest(20), expected(20);
    EXPECT_EQ(cc_sha1(FromText("abc").data(), 3, digest.data()), 0);
    EXPECT_EQ(digest, FromHex("a9993e364706816aba3e25717850c26c9cd0d89d"));
    EXPECT_EQ(cc_sha1(nullptr, 0, digest.data()), -1);

    const Bytes message = RandomBytes(200);
    for (uint32_t length = 0; length < message.size(); ++length) {
        SHAContext context;
        SHAInit(&context);
        const uint32_t cut = RandomWord() % (length + 1);
        SHAUpdate(&context, message.data(), cut);
        SHAUpdate(&context, message.data() + cut, length - cut);
        SHAFinal(digest.data(), &context);
        SHA1(message.data(), length, expected.data());
        ASSERT_EQ(digest, expected) << length;
    }
}

}  // namespace
}  // namespace ostrivan::crypto
