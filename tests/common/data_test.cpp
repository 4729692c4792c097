/*
 * Checks the byte, text, JSON, pattern, secret and digest helpers against small literal inputs
 * whose results are fixed in advance. The tests share no fixture, so each one stands alone and can
 * run in any order. Most run a table of cases and print the failing text with the failure. The
 * strict JSON tests work from two sides: accepted texts must agree with jsoncpp's own reader, and
 * refused ones must give no value. The wiping tests read raw memory after the fact, so they depend
 * on where the characters lie and not just on what the objects report.
 */
#include <regex>
#include <string>

#include <gmock/gmock.h>
#include <json/reader.h>

#include "common/base64.h"
#include "common/bytes.h"
#include "common/json.h"
#include "common/pattern.h"
#include "common/secret.h"
#include "common/sha256.h"
#include "common/text.h"

namespace ostrivan {
namespace {

TEST(Patterns, CoverTheWholeTextWithoutRegardToCaseHoweverOftenAndHoweverManyThereAre) {
    // The bracket is never closed, so the expression itself is invalid and the call throws, even
    // though text and pattern are the same characters. Asked again after the valid patterns, it
    // must throw again.
    EXPECT_THROW(MatchesWhole("velmora [", "velmora ["), std::regex_error);
    // The second round asks the same questions again, so a pattern kept from the first round has
    // to give the same answers as a fresh one.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(MatchesWhole("velmora n7[0-9]{2}", "VELMORA N720"));
        // A search would find a match inside both of these longer texts. They are refused because
        // the pattern has to cover the text from its first character to its last.
        EXPECT_FALSE(MatchesWhole("velmora n7[0-9]{2}", "velmora n720 x"));
        EXPECT_FALSE(MatchesWhole("velmora n7[0-9]{2}", "a velmora n720"));
    }
    EXPECT_THROW(MatchesWhole("velmora [", "velmora ["), std::regex_error);

    // More patterns than are kept: each still answers for itself.
    for (int round = 0; round < 2; ++round) {
        for (int number = 0; number < 100; ++number) {
            // For number 7 the pattern is "m7[a-c]": it must take "M7B" and refuse "m8b". An
            // answer that came from a neighbour's pattern would fail one of the two checks.
            const std::string pattern = "m" + std::to_string(number) + "[a-c]";
            EXPECT_TRUE(MatchesWhole(pattern.c_str(), "M" + std::to_string(number) + "B")) << pattern;
            EXPECT_FALSE(MatchesWhole(pattern.c_str(), "m" + std::to_string(number + 1) + "b")) << pattern;
        }
    }
}

TEST(ByteAccess, ReadsAndWritesBothByteOrdersAndNeverLeavesItsBytes) {
    Bytes bytes(12);
    // Le32 puts 01 02 03 04 at 0. Be writes the low three bytes of its value, 05 06 07, at 4 and
    // drops the AA. Text fills the five bytes from 7 with "ab" and three blanks, 61 62 20 20 20.
    ByteWriter(bytes).Le32(0, 0x04030201).Be(4, 3, 0xAA050607).Text(7, 5, "ab", ' ');
    EXPECT_EQ(ToHex(bytes), "010203040506076162202020");

    const ByteView view = bytes;
    // The eight bytes from 0 are 01 to 07 and then 61; read little-endian, the last becomes the
    // highest.
    EXPECT_EQ(view.Le64(0), 0x6107060504030201u);
    EXPECT_EQ(view.Be16(1), 0x0203);
    // An offset equal to the size is still valid and gives an empty view; it is not an error.
    EXPECT_TRUE(view.From(12).empty());
    // Four bytes from 9 would end with index 12, one past the last index, 11.
    EXPECT_THROW(view.Le32(9), std::out_of_range);
    // The sum 4 + (SIZE_MAX - 1) wraps round to 2, so a check that added offset and length would
    // let this through.
    EXPECT_THROW(view.Sub(4, SIZE_MAX - 1), std::out_of_range);
    EXPECT_THROW(ByteWriter(bytes).Be16(11, 0), std::out_of_range);
    // A text longer than its field throws; it is not cut to fit.
    EXPECT_THROW(ByteWriter(bytes).Text(0, 2, "abc"), std::out_of_range);
    EXPECT_THROW(FromHex("0g"), std::invalid_argument);
}

TEST(Base64, DecodesUpToTheFirstForeignCharacter) {
    // Padding may be missing: "TQ" holds 12 bits, enough for one byte. The last T of "TWFuT"
    // brings just 6 bits, so it adds nothing. A line break ends the decoding, which is why the
    // second "TWFu" is not read.
    const std::pair<const char*, const char*> cases[] = {
        {"TWFu", "Man"},  {"TWE=", "Ma"},        {"TWE", "Ma"}, {"TQ", "M"},
        {"TWFuT", "Man"}, {"TWFu\nTWFu", "Man"}, {"", ""},      {"+/+/", "\xFB\xFF\xBF"}};
    for (const auto& [text, plain] : cases) EXPECT_EQ(ByteView(Base64Decode(text)).Text(), plain) << text;
}

TEST(Text, ConvertsSurrogatePairsAndEndsAtAnEmbeddedNul) {
    // One character beyond the 16-bit range takes four bytes in UTF-8 and two units in UTF-16; the
    // pair has to be joined and split as a whole.
    EXPECT_EQ(Utf8ToWide("\xF0\x9F\x98\x80"), L"\xD83D\xDE00");
    EXPECT_EQ(WideToUtf8(L"\xD83D\xDE00"), "\xF0\x9F\x98\x80");
    // The explicit length 3 brings the NUL into the view; a plain literal would have ended before
    // it, and the test would show nothing.
    EXPECT_EQ(Utf8ToWide(std::string_view("a\0b", 3)), L"a");
    EXPECT_EQ(WideToAnsi(std::wstring_view(L"a\0b", 3)), "a");
    EXPECT_EQ(WideToUtf8(L""), "");
}

TEST(JsonText, IsWrittenCompactlyAndBadInputGivesNothing) {
    // The lenient reader takes the comment. Members come out in key order, not in the order
    // written, and the text ends with a line feed.
    EXPECT_EQ(WriteJson(ParseJson(R"({"b": [1, true], /* note */ "a": "x\\y"})").value()),
              "{\"a\":\"x\\\\y\",\"b\":[1,true]}\n");
    EXPECT_FALSE(ParseJson(""));
    EXPECT_FALSE(ParseJson(R"({"a":)"));
    // Nesting this deep must come back as no value, without an exception or an exhausted stack.
    EXPECT_FALSE(ParseJson(std::string(100'000, '[')));
}

// jsoncpp's own strict reader, which takes more, is the yardstick for what a strict text means.
Json::Value ReadByJsoncpp(const std::string& text) {
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    // Strict mode takes just an object or an array as the root. That is lifted here because the
    // texts compared include bare numbers and strings.
    builder.settings_["strictRoot"] = false;
    Json::Value root;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    // A text that jsoncpp refuses is reported here as a failure of the test, since there would be
    // nothing to compare with.
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, nullptr)) << text;
    return root;
}

TEST(StrictJson, MeansWhatJsoncppReadsAndTakesNoMore) {
    using Texts = std::vector<std::string>;
    // The integers sit on both sides of the signed and unsigned 64-bit limits, where the type of
    // the value changes. The last text nests 1000 arrays, the deepest that is accepted; the list
    // of refused texts has 1001.
    for (const std::string& text :
         Texts{R"({"a":[1,-1,0,-0,2.5,-0.5e-3,1E2,true,false,null,{},[]],"b":{"c":"d"}})", "9223372036854775807",
               "9223372036854775808", "18446744073709551615", "18446744073709551616", "-9223372036854775808",
               "-9223372036854775809", R"("\"\\\/\b\f\n\r\t\u0041\u00fc\u20ac\ud83d\ude00 \u0000 ü")",
               " \t\n\r[ 1 , \"x\" ] ", R"("")", std::string(1000, '[') + std::string(1000, ']')}) {
        const std::optional<Json::Value> strict = ParseStrictJson(text);
        ASSERT_TRUE(strict) << text;
        const Json::Value expected = ReadByJsoncpp(text);
        EXPECT_EQ(*strict, expected) << text;
        EXPECT_EQ(strict->type(), expected.type()) << text;
        EXPECT_EQ(WriteJson(*strict), WriteJson(expected)) << text;
    }
    // Among the refused are a repeated key, numbers too large or too small for a double, a raw tab
    // inside a string, a leading byte order mark, and a C3 byte without the continuation byte that
    // UTF-8 demands. In "[\"\\\"]" the backslash escapes the closing quote, so the string never
    // ends.
    for (const std::string& text : Texts{"",
                                         " ",
                                         "1 2",
                                         "[1,]",
                                         R"({"a":1,})",
                                         R"({"a":1,"a":2})",
                                         R"({"a" 1})",
                                         R"({1:2})",
                                         "[1e400]",
                                         "-1e400",
                                         "[1e-400]",
                                         "tru",
                                         "nul",
                                         "[true1]",
                                         R"("\ud800")",
                                         R"("\udc00x")",
                                         R"("\ud800\u0041")",
                                         R"("\x")",
                                         "\"a\tb\"",
                                         "\"a",
                                         "[\"\\\"]",
                                         "\xEF\xBB\xBF{}",
                                         "\"\xC3(\"",
                                         "'a'",
                                         "[01]",
                                         std::string(1001, '[') + std::string(1001, ']')}) {
        EXPECT_FALSE(ParseStrictJson(text)) << text;
    }
}

// A lone surrogate refuses the request, yet tells its command; any other fault tells nothing.
TEST(StrictJson, GivesTheCommandOfARequestRefusedOnlyForALoneSurrogate) {
    // Without a command member the refused request tells 0, but with one that is not an integer,
    // such as 1.5, it tells nothing. A trailing comma is a further fault and hides the command 8
    // that stands before it. A request that was read has no refused command either.
    const struct {
        const char* text;
        bool read;
        std::optional<uint32_t> command;
    } cases[] = {
        {R"({"T":8,"name":"x\ud83d\ude00"})", true, {}},
        {R"({"T":8,"name":"x\ud83d"})", false, 8},
        {R"({"name":"\udc00","T":3})", false, 3},
        {R"({"name":"\udc00"})", false, 0},
        {R"({"T":1.5,"name":"\udc00"})", false, {}},
        {R"({"T":8,"name":"x\ud83d",})", false, {}},
        {R"(["\udc00"])", false, {}},
    };
    for (const auto& [text, read, command] : cases) {
        // "T" names the member that holds the command. It may follow the faulty string, as in the
        // row with 3, so reading has to go on past the lone surrogate.
        const StrictRequest request = ParseStrictRequest(text, "T");
        EXPECT_EQ(request.root.has_value(), read) << text;
        EXPECT_EQ(request.refusedCommand, command) << text;
    }
}

TEST(JsonIntegers, AreReadOnlyWhenWrittenAsIntegersThatFit) {
    // Narrowed carelessly, 257 and 4294967297 would both turn into 1, and 256 into 0. "1.0" and
    // "1e2" are whole numbers but are not written as integers, so they are refused as well.
    const std::pair<const char*, std::optional<uint8_t>> byteCases[] = {
        {"0", 0},           {"255", 255},       {"-1", {}},    {"256", {}},  {"257", {}},
        {"4294967296", {}}, {"4294967297", {}}, {"1.5", {}},   {"4.9", {}},  {"1.0", {}},
        {"1e2", {}},        {"true", {}},       {"\"1\"", {}}, {"null", {}}, {"[1]", {}}};
    for (const auto& [text, expected] : byteCases) EXPECT_EQ(ExactDiskIndex(ParseJson(text).value()), expected) << text;

    EXPECT_EQ(ExactInteger<uint32_t>(ParseJson("4294967295").value()), UINT32_MAX);
    EXPECT_EQ(ExactInteger<uint32_t>(ParseJson("4294967296").value()), std::nullopt);
    EXPECT_EQ(ExactInteger<int32_t>(ParseJson("-2147483648").value()), INT32_MIN);
    EXPECT_EQ(ExactInteger<uint32_t>(ParseJson("2.5").value()), std::nullopt);
    // A default Json::Value is null, which is what a missing member reads as; it must not pass for
    // 0.
    EXPECT_EQ(ExactInteger<uint32_t>(Json::Value()), std::nullopt);
}

TEST(JsonStrings, AreZeroedInPlaceAtEveryDepth) {
    Json::Value root = ParseJson(R"({"d":"open sesame","list":[{"psid":"0123456789ABCDEF"}],"n":7})").value();
    // This string enters by assignment and not through the parser, so both ways of filling a value
    // are covered.
    root["built"] = std::string("from a copy");
    std::vector<std::pair<const char*, const char*>> texts;
    for (const Json::Value* value : {&root["d"], &root["list"][0]["psid"], &root["built"]}) {
        const char *begin = nullptr, *end = nullptr;
        // getString hands out pointers into the value's own storage, not into a copy. They are
        // kept so that the same memory can be looked at after the wipe.
        ASSERT_TRUE(value->getString(&begin, &end));
        texts.emplace_back(begin, end);
    }
    WipeStrings(root);
    // The old pointers are read again here, so the strings must have been overwritten where they
    // lie; had they been released or replaced, this memory would no longer be theirs.
    for (const auto& [begin, end] : texts) EXPECT_EQ(std::count(begin, end, '\0'), end - begin);
    EXPECT_EQ(root["n"], 7);
}

TEST(Secrets, LeaveNothingBehindEvenAfterTheyHaveShrunk) {
    using Password = Secret<std::string>;
    alignas(Password) std::array<uint8_t, sizeof(Password)> storage{};  // a short text lies inside its string
    // The object is built inside a buffer that outlives it, so its bytes can still be read once it
    // has been destroyed.
    auto* password = new (storage.data()) Password("open sesame");
    // Clearing sets the length to 0 but leaves most characters in place. A destructor that wiped
    // just the current length would then wipe nothing.
    password->clear();
    std::destroy_at(password);
    // The search is for the tail of the text, because clearing may put a terminator over its first
    // character; a search for the whole text would then pass without any wipe.
    EXPECT_THAT(ByteView(storage).Text(), testing::Not(testing::HasSubstr("sesame")));
}

TEST(Digests, MatchThePublishedVectors) {
    EXPECT_EQ(ToHex(Sha256::Of(ByteView::Of("abc"))),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // RFC 4231, cases 1 and 6.
    EXPECT_EQ(ToHex(HmacSha256(Bytes(20, 0x0B), ByteView::Of("Hi There"))),
              "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
    // This key of 131 bytes is longer than SHA-256's block of 64, so it has to be hashed before
    // use, while the 20-byte key above is padded.
    EXPECT_EQ(
        ToHex(HmacSha256(Bytes(131, 0xAA), ByteView::Of("Test Using Larger Than Block-Size Key - Hash Key First"))),
        "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

}  // namespace
}  // namespace ostrivan
