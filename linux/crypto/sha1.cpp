/*
 * Computes SHA-1 digests over a context that holds the running state, the message length in bits
 * and the bytes of an unfinished block. SHAInit has to come first; SHAUpdate then compresses the
 * block whenever it fills up, and SHAFinal pads through SHAUpdate before it writes the digest and
 * wipes the context.
 */
#include "linux/crypto/sha1.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "linux/byte_order.h"
#include "linux/crypto/status.h"

namespace ostrivan::crypto {
namespace {

constexpr uint32_t kBlockSize = 64;
constexpr uint32_t kLengthOffset = 56;
constexpr int kBlockWords = 16;
constexpr int kSteps = 80;
constexpr int kLittleEndian = 0;
constexpr int kBigEndian = 1;

// The logical function of a step plus its constant.
uint32_t Mix(int step, uint32_t b, uint32_t c, uint32_t d) {
    switch (step / 20) {
        case 0: return ((b & c) | (~b & d)) + 0x5A827999;
        case 1: return (b ^ c ^ d) + 0x6ED9EBA1;
        case 2: return ((b & c) | (b & d) | (c & d)) + 0x8F1BBCDC;
        default: return (b ^ c ^ d) + 0xCA62C1D6;
    }
}

uint32_t PendingBytes(const SHAContext& context) {
    // The position in the block is derived from the bit count, not stored. The high word can be
    // left out because 2^32 bits are a whole number of blocks. A count of 1000 bits is 125 bytes,
    // so 61 are pending.
    return context.bitCountLow / 8 % kBlockSize;
}

void CountBytes(SHAContext& context, uint32_t length) {
    const uint64_t bits = (uint64_t{context.bitCountHigh} << 32 | context.bitCountLow) + uint64_t{length} * 8;
    context.bitCountLow = static_cast<uint32_t>(bits);
    context.bitCountHigh = static_cast<uint32_t>(bits >> 32);
}

void CompressPendingBlock(SHAContext& context) {
    // Swaps in place, so the block no longer holds message bytes afterwards. It is full at this
    // point, and the next bytes overwrite it from the start.
    if (context.byteOrder != kBigEndian) {
        for (uint32_t& word : context.block) {
            word = __builtin_bswap32(word);
        }
    }
    SHSTransform(&context, context.block);
}

}  // namespace

void endianTest(int* byteOrder) {
    *byteOrder = std::endian::native == std::endian::big ? kBigEndian : kLittleEndian;
}

void SHAInit(SHAContext* context) {
    *context = {};
    std::ranges::copy(std::initializer_list<uint32_t>{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0},
                      context->state);
    endianTest(&context->byteOrder);
}

void SHSTransform(SHAContext* context, const uint32_t* words) {
    uint32_t schedule[kSteps];
    std::copy_n(words, kBlockWords, schedule);
    for (int i = kBlockWords; i < kSteps; ++i) {
        schedule[i] = std::rotl(schedule[i - 3] ^ schedule[i - 8] ^ schedule[i - 14] ^ schedule[i - 16], 1);
    }

    // This copies the array: the sums at the end need the old state, which the steps must not
    // touch.
    auto [a, b, c, d, e] = context->state;
    for (int step = 0; step < kSteps; ++step) {
        const uint32_t next = std::rotl(a, 5) + Mix(step, b, c, d) + e + schedule[step];
        e = d;
        d = c;
        c = std::rotl(b, 30);
        b = a;
        a = next;
    }
    context->state[0] += a;
    context->state[1] += b;
    context->state[2] += c;
    context->state[3] += d;
    context->state[4] += e;
}

void SHAUpdate(SHAContext* context, const uint8_t* data, uint32_t length) {
    while (length > 0) {
        const uint32_t pending = PendingBytes(*context);
        const uint32_t count = std::min(length, kBlockSize - pending);
        std::memcpy(reinterpret_cast<uint8_t*>(context->block) + pending, data, count);
        CountBytes(*context, count);
        if (pending + count == kBlockSize) {
            CompressPendingBlock(*context);
        }
        data += count;
        length -= count;
    }
}

void SHAFinal(uint8_t* digest, SHAContext* context) {
    uint8_t bitCount[8];
    // Saved before the padding, because SHAUpdate counts padding bytes as well.
    StoreBe32(bitCount, context->bitCountHigh);
    StoreBe32(bitCount + 4, context->bitCountLow);

    static constexpr uint8_t kPadding[kBlockSize] = {0x80};
    const uint32_t pending = PendingBytes(*context);
    // Fills up to byte 56 of a block and adds at least the 0x80 byte: 10 pending bytes take 46
    // more, but 56 take 64 and run into another block. The eight length bytes then complete that
    // block, which compresses it.
    SHAUpdate(context, kPadding, (pending < kLengthOffset ? kLengthOffset : kBlockSize + kLengthOffset) - pending);
    SHAUpdate(context, bitCount, sizeof bitCount);

    for (uint32_t word : context->state) {
        StoreBe32(digest, word);
        digest += sizeof word;
    }
    explicit_bzero(context, sizeof *context);
}

int cc_sha1(const uint8_t* data, uint32_t length, uint8_t* digest) {
    // Null data is refused even when length is 0.
    if (data == nullptr || digest == nullptr) {
        return kError;
    }
    SHAContext context;
    SHAInit(&context);
    SHAUpdate(&context, data, length);
    SHAFinal(digest, &context);
    return kOk;
}

}  // namespace ostrivan::crypto
