/*
 * Turns the caller's records into trimmed views, computes signed results from unsigned magnitudes,
 * and writes them back. Store is the one place that checks the capacity and settles the sign.
 * AllocateRecords and LayOutRecord share one stride, so they must be given the same header size
 * and capacity.
 */
#include "linux/crypto/detail/record.h"

#include <algorithm>

namespace ostrivan::crypto {
namespace {

uint64_t RecordStride(uint32_t capacity) {
    // Rounds up so that the next record is aligned too: with an alignment of 8, 20 bytes take 24.
    return (RecordSize(capacity) + alignof(PLTX_BN) - 1) / alignof(PLTX_BN) * alignof(PLTX_BN);
}

}  // namespace

Natural Magnitude(const PLTX_BN* a) {
    return natural::Significant({a->data, a->length});
}

bool IsNegative(const PLTX_BN* a) {
    // A zero with its sign set does not count as negative.
    return a->sign != 0 && !Magnitude(a).empty();
}

void DropTopZeroWords(const PLTX_BN* a) {
    const uint32_t length = natural::Length(Magnitude(a));
    if (a->length != length) {  // the shared constants are never written
        a->length = length;
    }
}

int Store(PLTX_BN* r, Natural magnitude, bool negative) {
    if (magnitude.size() > r->capacity) {
        return kError;
    }
    std::ranges::copy(magnitude, r->data);
    r->length = natural::Length(magnitude);
    r->sign = negative && !magnitude.empty() ? 1 : 0;
    return kOk;
}

Integer SignedSum(const PLTX_BN* a, const PLTX_BN* b, bool bNegative) {
    const Natural x = Magnitude(a);
    const Natural y = Magnitude(b);
    if (IsNegative(a) == bNegative) {
        return {natural::Add(x, y), bNegative};
    }
    // With unlike signs the larger magnitude decides: 3 + -5 gives 2, negative. Equal magnitudes
    // may return a zero still marked negative, which Store clears.
    if (natural::Compare(x, y) < 0) {
        return {natural::Subtract(y, x), bNegative};
    }
    return {natural::Subtract(x, y), IsNegative(a)};
}

Words Residue(const PLTX_BN* a, const PLTX_BN* modulus) {
    Words rest = natural::Mod(Magnitude(a), Magnitude(modulus));
    // For -7 mod 5 the rest is 2 and the result 5 - 2 = 3. A zero rest must stay, or the result
    // would be the modulus itself.
    if (IsNegative(a) && !rest.empty()) {
        return natural::Subtract(Magnitude(modulus), rest);
    }
    return rest;
}

void* AllocateRecords(uint64_t headerSize, uint32_t capacity, uint32_t count) {
    constexpr uint64_t kLargestBlock = PTRDIFF_MAX;
    // Dividing the limit, rather than multiplying first, keeps the size from overflowing.
    if (headerSize > kLargestBlock || count > (kLargestBlock - headerSize) / RecordStride(capacity)) {
        return nullptr;
    }
    return std::calloc(1, static_cast<size_t>(headerSize + count * RecordStride(capacity)));
}

PLTX_BN* LayOutRecord(void* block, uint64_t headerSize, uint32_t capacity, uint32_t index) {
    const auto offset = static_cast<size_t>(headerSize + index * RecordStride(capacity));
    return PLTX_BN_Alloc(static_cast<std::byte*>(block) + offset, capacity);
}

}  // namespace ostrivan::crypto
