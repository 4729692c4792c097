#include "linux/crypto/rsa.h"

#include <openssl/evp.h>
#include <openssl/rsa.h>

#include "tests/linux/crypto/numbers.h"

namespace ostrivan::crypto {
namespace {

constexpr uint32_t kSha1 = PLTX_HASH_SHA1 << 16;

uint32_t Size(const Bytes& bytes) {
    return static_cast<uint32_t>(bytes.size());
}

struct Key {
    explicit Key(uint32_t bits) : n(bits / 8), e(n), d(n) {
        uint32_t lengths[3] = {};
        EXPECT_EQ(cc_RSA_genKeypair(bits, n.data(), &lengths[0], e.data(), &lengths[1], d.data(), &lengths[2]), 0);
        EXPECT_THAT(lengths, testing::Each(bits / 8));
    }

    // Empty when signing is refused.
    Bytes Sign(uint32_t algorithm, const Bytes& message) const {
        Bytes signature(n.size());
        const int result = cc_RSA_sign(algorithm, n.data(), Size(n), d.data(), Size(d), message.data(), Size(message),
                                       signature.data(), nullptr);
        EXPECT_THAT(result, testing::AnyOf(0, -1));
        return result == 0 ? signature : Bytes();
    }

    int Verdict(uint32_t algorithm, const Bytes& message, const Bytes& signature, int expectedResult = 0) const {
        int verdict = 0;
        EXPECT_EQ(cc_RSA_verify(algorithm, n.data(), Size(n), e.data(), Size(e), message.data(), Size(message),
                                signature.data(), Size(signature), &verdict),
                  expectedResult);
        return verdict;
    }

    Bytes n, e, d;
};

using ReferenceKey = std::unique_ptr<RSA, decltype(&RSA_free)>;

ReferenceKey MakeReferenceKey(const Bytes& n, const Bytes& e, const Bytes& d) {
    ReferenceKey key(RSA_new(), RSA_free);
    RSA_set0_key(key.get(), BN_dup(Reference(n)), BN_dup(Reference(e)), BN_dup(Reference(d)));
    return key;
}

TEST(Rsa, SignaturesVerifyUntilOneBitChanges) {
    const Key key(512);
    const Bytes digest = RandomBytes(20);
    for (uint32_t algorithm : {PLTX_RSASSA_PKCS1_V15, PLTX_RSASSA_PSS | kSha1, PLTX_RSA_NO_PADDING}) {
        Bytes signature = key.Sign(algorithm, digest);
        EXPECT_EQ(key.Verdict(algorithm, digest, signature), 1);
        EXPECT_EQ(key.Verdict(algorithm, RandomBytes(20), signature), -1);
        EXPECT_EQ(key.Verdict(1135, digest, signature), -1);

        const Reference congruent;
        BN_add(congruent, Reference(signature), Reference(key.n));
        EXPECT_EQ(key.Verdict(algorithm, digest, congruent.Octets(65)), -1);

        signature.at(40) ^= 1;
        EXPECT_EQ(key.Verdict(algorithm, digest, signature), -1);
    }
}

TEST(Rsa, AVersion15SignatureEqualsLibcryptos) {
    const Key key(1024);
    const Bytes digest = RandomBytes(20);
    Bytes expected(128);
    unsigned length = 0;
    ASSERT_EQ(
        RSA_sign(NID_sha1, digest.data(), 20, expected.data(), &length, MakeReferenceKey(key.n, key.e, key.d).get()),
        1);
    EXPECT_EQ(key.Sign(PLTX_RSASSA_PKCS1_V15 | kSha1, digest), expected);
}

TEST(Rsa, RefusesWhatItCannotSignOrHold) {
    Key key(512);
    const std::pair<uint32_t, Bytes> cases[] = {
        {1135, Bytes(20)},
        {PLTX_RSASSA_PKCS1_V15, Bytes(19)},
        {PLTX_RSASSA_PSS | 7 << 16, Bytes(20)},
        {PLTX_RSA_NO_PADDING, key.n},
        {PLTX_RSA_NO_PADDING, Bytes(65)},
    };
    for (const auto& [algorithm, message] : cases) {
        EXPECT_EQ(key.Sign(algorithm, message), Bytes());
    }
    EXPECT_EQ(key.Verdict(PLTX_RSASSA_PSS, Bytes(20), Bytes(1000, 1), -1), -1);
    key.d = Bytes(1000, 1);
    EXPECT_EQ(key.Sign(PLTX_RSASSA_PSS, Bytes(20)), Bytes());

    for (uint32_t bits : {0, 8, 511}) {
        EXPECT_EQ(cc_RSA_genKeypair(bits, key.n.data(), nullptr, key.e.data(), nullptr, key.d.data(), nullptr), -1);
    }
}

// With so few primes to choose from, p would often equal q, and such a key does not work.
TEST(Rsa, EvenTheSmallestKeysWork) {
    for (int i = 0; i < 200; ++i) {
        const Key key(i % 2 == 0 ? 16 : 24);
        ASSERT_EQ(key.Verdict(PLTX_RSA_NO_PADDING, {42}, key.Sign(PLTX_RSA_NO_PADDING, {42})), 1);
    }
}

TEST(Rsa, KeysDoNotFollowFromTheStandardGenerator) {
    std::srand(1);
    const Key first(256);
    std::srand(1);
    EXPECT_NE(Key(256).n, first.n);
}

TEST(Pkcs1, PssAgreesWithLibcryptoForEveryModulusLength) {
    const Bytes digest = RandomBytes(20);
    for (uint32_t bits = 513; bits <= 520; ++bits) {
        const ReferenceKey key = MakeReferenceKey(Bytes(1, 1 << (bits - 513)) + Bytes(64, 1), {3}, {3});
        Bytes em(65, 0xEE);
        ASSERT_EQ(PLTX_Enpad_Rsassa_pss(em.data(), bits, digest.data(), 20, 65, 0), 0);
        EXPECT_EQ(RSA_verify_PKCS1_PSS(key.get(), digest.data(), EVP_sha1(), em.data(), 20), 1) << bits;

        ASSERT_EQ(RSA_padding_add_PKCS1_PSS(key.get(), em.data(), digest.data(), EVP_sha1(), bits % 30), 1);
        EXPECT_EQ(PLTX_Depad_Rsassa_pss(em.data(), bits, digest.data(), 20, 65, 0), 1) << bits;
        em[0] |= 0x80;
        EXPECT_EQ(PLTX_Depad_Rsassa_pss(em.data(), bits, digest.data(), 20, 65, 0), -1) << bits;
    }
}

TEST(Pkcs1, OaepAgreesWithLibcryptoUpToItsLongestMessage) {
    const Bytes message = RandomBytes(23);
    Bytes em(64), decoded(22);
    EXPECT_EQ(PLTX_Enpad_Rsaes_oaep(em.data(), message.data(), 23, 64, 0), -1);
    ASSERT_EQ(PLTX_Enpad_Rsaes_oaep(em.data(), message.data(), 22, 64, 0), 0);
    EXPECT_EQ(RSA_padding_check_PKCS1_OAEP(decoded.data(), 22, em.data(), 64, 64, nullptr, 0), 22);
    EXPECT_EQ(decoded, ZeroPadded(message, 22));

    uint32_t length = 0;
    RSA_padding_add_PKCS1_OAEP(em.data(), 64, message.data() + 1, 5, nullptr, 0);
    ASSERT_EQ(PLTX_Depad_Rsaes_oaep(decoded.data(), &length, em.data() + 1, 63, 64, 0), 0);
    EXPECT_EQ(ZeroPadded(decoded, length), Bytes(&message[1], &message[6]));
    em[30] ^= 1;
    EXPECT_EQ(PLTX_Depad_Rsaes_oaep(decoded.data(), &length, em.data(), 64, 64, 0), -1);
}

TEST(Pkcs1, Version15PaddingHasAtLeastEightBytesAndNoZero) {
    const Bytes message = FromText("secret");
    Bytes em(2000), decoded(2000);
    uint32_t length = 0;
    EXPECT_EQ(PLTX_Enpad_Rsaes_pkcs15(em.data(), message.data(), 6, 16), -2);
    ASSERT_EQ(PLTX_Enpad_Rsaes_pkcs15(em.data(), message.data(), 6, 2000), 0);
    ASSERT_EQ(PLTX_Depad_Rsaes_pkcs15(decoded.data(), &length, em.data(), 2000, 2000), 0);
    EXPECT_EQ(ZeroPadded(decoded, length), message);

    const std::pair<const char*, int> cases[] = {
        {"00 02 0102030405060708 00 AA", 0},  {"02 0102030405060708 00 AA", 0},
        {"00 02 01020304050607 00 AAAA", -1}, {"00 02 0102030405060708 09 AA", -1},
        {"00 01 0102030405060708 00 AA", -1}, {"01 02 0102030405060708 00 AA", -1},
    };
    for (const auto& [text, expected] : cases) {
        const Bytes block = FromHex(text);
        EXPECT_EQ(PLTX_Depad_Rsaes_pkcs15(decoded.data(), nullptr, block.data(), Size(block), 12), expected) << text;
    }
}

TEST(Pkcs1, TheMaskEqualsLibcryptos) {
    const Bytes seed = RandomBytes(9);
    Bytes mask(41, 0xEE), expected(41);
    PKCS1_MGF1(expected.data(), 41, seed.data(), 9, EVP_sha1());
    EXPECT_EQ(PLTX_MGF1(PLTX_HASH_SHA1, mask.data(), seed.data(), 9, 41), 0);
    EXPECT_EQ(mask, expected);
    EXPECT_EQ(PLTX_MGF1(7, mask.data(), seed.data(), 9, 41), -1);
}

TEST(Pkcs1, DecodersStayInsideBlocksThatAreTooShort) {
    const Bytes digest(20);
    Bytes out(64);
    for (uint32_t k = 1; k < 42; ++k) {
        const Bytes em = Bytes(k - 1) + Bytes{0xBC};
        EXPECT_EQ(PLTX_Depad_Rsaes_pkcs15(out.data(), nullptr, em.data(), k, k), -1);
        EXPECT_EQ(PLTX_Depad_Rsaes_oaep(out.data(), nullptr, em.data(), k, k, 0), -1);
        EXPECT_EQ(PLTX_Depad_Rsassa_pkcs15(em.data(), k, digest.data(), 20, 0), -1);
        EXPECT_EQ(PLTX_Depad_Rsassa_pss(em.data(), 8 * k - 7, digest.data(), 20, k, 0), -1);
    }
}

}  // namespace
}  // namespace ostrivan::crypto
