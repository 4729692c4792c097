#include "linux/crypto/bignum_convert.h"
#include "linux/crypto/words.h"
#include "tests/linux/crypto/numbers.h"

namespace ostrivan::crypto {
namespace {

using testing::ElementsAre;

TEST(Bignum, SignedArithmeticAgreesWithLibcrypto) {
    Number r, rest;
    for (int i = 0; i < 3000; ++i) {
        const Number a = RandomNumber(RandomWord() % 9, i % 2 == 0);
        const Number b = RandomNumber(1 + RandomWord() % 6, i % 4 < 2);
        const int shift = static_cast<int>(RandomWord() % 200);
        const Reference x(a), y(b), z, zRest;
        SCOPED_TRACE(testing::PrintToString(a) + " and " + testing::PrintToString(b));

        ASSERT_EQ(PLTX_BN_Cmp(a, b), BN_ucmp(x, y) < 0 ? -1 : BN_ucmp(x, y) > 0);
        ASSERT_EQ(PLTX_BN_Cmp_sign(a, b), BN_cmp(x, y));
        ASSERT_EQ(PLTX_BN_num_bits(a), BN_num_bits(x));
        ASSERT_EQ(PLTX_BN_is_bit_set(a, shift), BN_is_bit_set(x, shift));

        const auto expectSame = [&](int ours, int theirs) {
            EXPECT_TRUE(ours == 0 && theirs == 1);
            EXPECT_EQ(r, z.Ours());
        };
        expectSame(PLTX_BN_Add(r, a, b), BN_add(z, x, y));
        expectSame(PLTX_BN_Sub(r, r, b), BN_sub(z, z, y));
        expectSame(PLTX_BN_Sub(r, a, b), BN_sub(z, x, y));
        expectSame(PLTX_BN_Mul(r, a, b), BN_mul(z, x, y, Reference::Context()));
        expectSame(PLTX_BN_SHL(r, r, shift), BN_lshift(z, z, shift));
        expectSame(PLTX_BN_SHR(r, a, shift), BN_rshift(z, x, shift));

        BN_div(z, zRest, x, y, Reference::Context());
        ASSERT_EQ(PLTX_BN_Div(r, rest, a, b), BN_is_zero(zRest) ? 0 : -3);
        ASSERT_EQ(r, z.Ours());
        ASSERT_EQ(rest, zRest.Ours());
        ASSERT_FALSE(HasFailure());
    }
}

TEST(Bignum, ProductsAgreeWithLibcryptoOnBothSidesOfEveryKaratsubaLimit) {
    for (uint32_t words : {16, 24, 32, 40, 64, 128, 136, 832, 896, 1024}) {
        for (int i = 0; i < 10; ++i) {
            const Number a = RandomNumber(words), b = RandomNumber(words), product;
            if (i == 0) {
                std::fill_n(a->data, words, UINT32_MAX);  // equal halves
            }
            const Reference expected;
            BN_mul(expected, Reference(a), Reference(b), Reference::Context());
            ASSERT_EQ(PLTX_BN_Mul(product, a, b), 0);
            ASSERT_EQ(product, expected.Ours()) << words;
        }
    }
}

TEST(Bignum, AResultThatDoesNotFitIsRefusedAndNothingIsStored) {
    const Number r(42, 1), roomy(43);
    const Number top(0xFFFFFFFF), wide(0x500000000), wider(0x700000000);
    for (int result : {PLTX_BN_Add(r, top, BN_One), PLTX_BN_Sub(r, Number(-1), top), PLTX_BN_Mul(r, top, top),
                       PLTX_BN_SHL(r, top, 1), PLTX_BN_SHL(r, top, UINT32_MAX), PLTX_BN_SHR(r, wide, 1),
                       PLTX_BN_Copy(r, wide), PLTX_BN_Div(r, roomy, wide, BN_One), PLTX_BN_Div(roomy, r, wide, wider),
                       PLTX_BN_Div(r, roomy, top, BN_Zero), PLTX_OS2BN(FromHex("0100000000").data(), 5, r),
                       PLTX_HEX2BN("100000000", r), PLTX_BIN2BN(r, Bytes(5).data(), 5), PLTX_BN_Add(r, top, nullptr)}) {
        EXPECT_EQ(result, -1);
    }
    EXPECT_EQ(r, Number(42));
    EXPECT_EQ(roomy, Number(43));
    EXPECT_EQ(PLTX_BN_MassInit(UINT32_MAX, UINT32_MAX), nullptr);
}

TEST(Bignum, ZeroIsNeverNegativeAndTopZeroWordsDoNotCount) {
    Number r;
    PLTX_BN_Add(r, Number(-5), Number(5));
    EXPECT_EQ(r, Number(0));

    const Allocated<PLTX_BN> zero(PLTX_BN_IntInit(2, 0));
    EXPECT_EQ(PLTX_BN_isZero(zero.get()), 1);
    EXPECT_EQ(PLTX_BN_num_bits(zero.get()), 0);

    Number three(3);
    three->length = 4;
    EXPECT_EQ(PLTX_BN_Div(r, nullptr, Number(9), three), 0);
    EXPECT_EQ(r, Number(3));

    PLTX_BN_SetWord(r, INT32_MIN);
    EXPECT_EQ(r, Number(INT32_MIN));
    EXPECT_EQ(PLTX_INT_num_bits(-1), 32);
}

TEST(Bignum, RecordsOfOneBlockDoNotOverlap) {
    const Allocated<PLTX_BN*> block(PLTX_BN_MassInit(3, 4));
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(PLTX_BN_SHL(block.get()[i], BN_One, 95 - i), 0);
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(PLTX_BN_num_bits(block.get()[i]), 96 - i);
    }
}

TEST(WordArrays, KeepTheirOwnConventions) {
    const uint32_t one[] = {1}, two[] = {2}, ten[] = {10};
    uint32_t value[] = {7, 1}, quotient[] = {9, 9}, rest[] = {9};  // 2^32 + 7

    EXPECT_EQ(compareNumbers(one, two, 1), 1);
    EXPECT_EQ(subtract(one, two, rest, 1), -1);
    EXPECT_EQ(PLTX_DWD_Div(quotient, rest, value, 2, ten, 1), 1);
    EXPECT_THAT(quotient, ElementsAre(429'496'730, 0));
    EXPECT_THAT(rest, ElementsAre(3));
    EXPECT_EQ(PLTX_DWD_Classical_REDC(value, 2, ten, 1), 0);
    EXPECT_THAT(value, ElementsAre(3, 0));
}

TEST(Conversions, OctetStringsAndRawImages) {
    Number r;
    EXPECT_EQ(PLTX_OS2BN(FromHex("000100000002").data(), 6, r), 0);
    EXPECT_THAT(r.Words(), ElementsAre(2, 1));

    Bytes out(5, 0xEE);
    EXPECT_EQ(PLTX_BN2OS(Number(0x1234), 1, out.data()), -1);
    EXPECT_EQ(PLTX_BN2OS(Number(0x1234), 5, out.data()), 0);
    EXPECT_EQ(out, FromHex("0000001234"));
    EXPECT_EQ(PLTX_I2OSP(Number(0x1234), 1, out.data()), 0);
    EXPECT_EQ(out[0], 0x34);

    uint32_t length = 0;
    EXPECT_EQ(PLTX_BIN2BN(r, FromHex("0102030405").data(), 5), 0);
    const Allocated<uint8_t> image(PLTX_BN2BIN(&length, r));
    EXPECT_EQ(Bytes(image.get(), image.get() + length + 1), FromHex("01020304 05000000 00"));
}

TEST(Conversions, HexadecimalText) {
    const Number r, tight(0, 1);
    EXPECT_EQ(PLTX_HEX2BN("-ffffffff", tight), 0);
    EXPECT_EQ(tight, Number(-0xFFFFFFFFLL));
    EXPECT_EQ(PLTX_HEX2BN("1a2B3c4d5", r), 0);
    EXPECT_THAT(r.Words(), ElementsAre(0xA2B3C4D5, 1));
    EXPECT_EQ(PLTX_HEX2BN("12g4", r), -1);

    uint32_t length = 0;
    const Allocated<uint8_t> octets(PLTX_HEXSTR2OS(&length, "abc"));
    EXPECT_EQ(Bytes(octets.get(), octets.get() + length), FromHex("0ABC"));
    for (const char* bad : std::initializer_list<const char*>{"", "0x", nullptr}) {
        EXPECT_EQ(PLTX_HEXSTR2OS(&length, bad), nullptr);
        EXPECT_EQ(length, 0U);
    }
}

TEST(Conversions, DigitTexts) {
    const auto text = [](auto convert, int64_t value) {
        uint32_t length = 0;
        const std::string digits = Allocated<char>(convert(&length, Number(value))).get();
        EXPECT_EQ(digits.size(), length);
        return digits;
    };
    EXPECT_EQ(text(PLTX_BN2STRBIN, 0x100000005), "1" + std::string(29, '0') + "101");
    EXPECT_EQ(text(PLTX_BN2STRBIN, 0), "");
    EXPECT_EQ(text(PLTX_BN2STRFOUR, 27), "123");
    EXPECT_EQ(text(PLTX_BN2STRFOUR, 0), "0");

    char reversed[4];
    itochar(120, reversed, 10);
    EXPECT_STREQ(reversed, "021");

    testing::internal::CaptureStdout();
    PLTX_PrintBN("n", Number(-0x1000000AB));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "              n-2 :00000001 000000ab \n");
}

}  // namespace
}  // namespace ostrivan::crypto
