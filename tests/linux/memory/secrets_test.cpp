/*
 * Checks that secrets do not outlive their use, in two places: the stack after long
 * multiplications, and heap blocks given back while the model list is read. For the stack, the
 * test maps it deeply, runs the calculation and searches at once, before other calls write over
 * the remains. For the heap, FreedCopies examines each block as it is freed.
 */
#include <filesystem>
#include <random>

#include <openssl/evp.h>

#include "linux/crypto/montgomery.h"
#include "linux/crypto/words.h"
#include "linux/exceptions.h"
#include "linux/model_list/seml_mgr.h"
#include "tests/linux/crypto/numbers.h"
#include "tests/linux/memory/allocations.h"
#include "tests/linux/support/tool_fixture.h"

namespace ostrivan {
namespace {

constexpr size_t kStackDepth = 256 * 1024;

std::vector<uint32_t> RandomWords(size_t count) {
    static std::mt19937 generator(29);
    std::vector<uint32_t> words(count);
    std::ranges::generate(words, [] { return static_cast<uint32_t>(generator()); });
    return words;
}

// Makes sure that the stack is mapped as deep as the search below goes.
[[gnu::noinline]] void ReachDeepIntoTheStack() {
    volatile uint8_t area[kStackDepth + 4096];
    for (size_t offset = 0; offset < sizeof area; offset += 1024) {
        area[offset] = 0;
    }
}

// Whether the words still lie in the stack below this frame, where the frames of the functions that the caller called
// before were. It reads memory that no object owns, hence no address checks.
[[gnu::noinline, gnu::no_sanitize_address]] bool LeftOnTheStack(const std::vector<uint32_t>& words) {
    const auto* needle = reinterpret_cast<const uint8_t*>(words.data());
    const size_t size = 4 * words.size();
    const auto* top = static_cast<const volatile uint8_t*>(__builtin_frame_address(0));
    // Starting at size keeps the whole candidate below the frame: the product of 192 words, for
    // example, takes 768 bytes.
    for (size_t depth = size; depth < kStackDepth; ++depth) {
        const volatile uint8_t* start = top - depth;
        size_t same = 0;
        while (same < size && start[same] == needle[same]) {
            ++same;
        }
        if (same == size) {
            return true;
        }
    }
    return false;
}

TEST(Karatsuba, LeavesNeitherProductNorOperandInItsScratchArea) {
    constexpr uint32_t kWords = 96;  // long enough for Karatsuba in both
    ReachDeepIntoTheStack();

    const std::vector<uint32_t> a = RandomWords(kWords), b = RandomWords(kWords);
    std::vector<uint32_t> product(2 * kWords);
    ASSERT_EQ(crypto::PLTX_DWD_Mul2(product.data(), a.data(), kWords, b.data(), kWords), 0);
    // The product itself lies on the heap, so a match on the stack is a copy that the
    // multiplication left.
    EXPECT_FALSE(LeftOnTheStack(product));

    crypto::Number modulus, operand, square;
    for (uint32_t word : RandomWords(kWords)) {
        modulus->data[modulus->length++] = word | 0x80000001;  // odd, and above the operand
        operand->data[operand->length++] = word & 0x7FFFFFFF;
    }
    const std::unique_ptr<crypto::PLTX_MONT, decltype(&crypto::PLTX_MONT_Free)> context(
        crypto::PLTX_MONT_Init(crypto::Number::kCapacity), crypto::PLTX_MONT_Free);
    ASSERT_EQ(crypto::PLTX_MONT_Set(context.get(), modulus), 0);
    ASSERT_EQ(crypto::PLTX_MONT_Sqr(square, operand, context.get()), 0);
    EXPECT_FALSE(LeftOnTheStack(operand.Words()));
}

class ModelListKey : public ScratchFixture {
protected:
    static std::string DefaultKeyText() {
        SEMLKey key;
        EXPECT_TRUE(key.MakeKey());
        const crypto::WipedBytes bytes = key.KeyBytes();
        // EVP_EncodeBlock writes 4 characters for every 3 bytes begun and a zero at the end: 32
        // bytes give 4 * 11 = 44, plus 1. The resize drops the zero.
        std::string text(4 * ((bytes.size() + 2) / 3) + 1, 0);
        text.resize(
            EVP_EncodeBlock(reinterpret_cast<uint8_t*>(text.data()), bytes.data(), static_cast<int>(bytes.size())));
        return text;
    }
};

TEST_F(ModelListKey, NoCopyOfTheKeyTextOutlivesTheReading) {
    const std::string keyText = DefaultKeyText();
    ASSERT_EQ(keyText.size(), 44U);
    WriteFile("SEML.enc", Bytes(20));

    // The watch begins after keyText is made, so blocks that DefaultKeyText gave back are not
    // counted.
    const allocations::FreedCopies copies(keyText);
    {
        SEMLMgr list(std::filesystem::path(BUILT_TOOL).remove_filename());
        list.DoParse();
        EXPECT_FALSE(list.GetInfoList().empty());
        EXPECT_TRUE(list.KeyBytes().empty());

        // The list of 20 bytes breaks off the reading with an exception, and the key must be gone
        // on that path too.
        SEMLMgr cut(folder / "");
        testing::internal::CaptureStdout();
        EXPECT_THROW(cut.DoParse(), FeatException);
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(cut.KeyBytes().empty());
    }
    EXPECT_EQ(copies.Count(), 0);
}

}  // namespace
}  // namespace ostrivan
