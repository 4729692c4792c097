// Making, copying and inspecting records.
#include "linux/crypto/bignum.h"

#include <algorithm>
#include <bit>

#include "linux/crypto/detail/guard.h"
#include "linux/crypto/detail/record.h"

namespace ostrivan::crypto {
namespace {

constexpr uint32_t kOneWords[2] = {1, 0};
constexpr uint32_t kZeroWords[2] = {0, 0};
constinit const PLTX_BN kOneRecord{.sign = 0, .length = 1, .capacity = 2, .data = const_cast<uint32_t*>(kOneWords)};
constinit const PLTX_BN kZeroRecord{.sign = 0, .length = 0, .capacity = 2, .data = const_cast<uint32_t*>(kZeroWords)};

}  // namespace

const PLTX_BN* const BN_One = &kOneRecord;
const PLTX_BN* const BN_Zero = &kZeroRecord;

PLTX_BN* PLTX_BN_Alloc(void* memory, uint32_t capacity) {
    if (memory == nullptr) {
        return nullptr;
    }
    auto* words = reinterpret_cast<uint32_t*>(static_cast<std::byte*>(memory) + sizeof(PLTX_BN));
    std::fill_n(words, capacity, 0);
    return new (memory) PLTX_BN{.sign = 0, .length = 0, .capacity = capacity, .data = words};
}

PLTX_BN* PLTX_BN_Init(uint32_t capacity) {
    return PLTX_BN_Alloc(AllocateRecords(0, capacity, 1), capacity);
}

PLTX_BN* PLTX_BN_IntInit(uint32_t capacity, uint32_t value) {
    PLTX_BN* r = capacity == 0 ? nullptr : PLTX_BN_Init(capacity);
    if (r != nullptr) {
        r->data[0] = value;
        r->length = 1;
    }
    return r;
}

PLTX_BN** PLTX_BN_MassInit(uint32_t capacity, uint32_t count) {
    const uint64_t tableSize = uint64_t{count} * sizeof(PLTX_BN*);
    auto* table = static_cast<PLTX_BN**>(AllocateRecords(tableSize, capacity, count));
    for (uint32_t i = 0; table != nullptr && i < count; ++i) {
        table[i] = LayOutRecord(table, tableSize, capacity, i);
    }
    return table;
}

int PLTX_BN_Clr(PLTX_BN* r) {
    return Guard({r}, [&] {
        explicit_bzero(r->data, r->capacity * sizeof(uint32_t));
        return Store(r, {});
    });
}

int PLTX_BN_Copy(PLTX_BN* destination, const PLTX_BN* source) {
    return Guard({destination, source}, [&] {
        return destination == source ? kOk : Store(destination, {source->data, source->length}, IsNegative(source));
    });
}

int PLTX_BN_SetWord(PLTX_BN* r, int32_t value) {
    return Guard({r}, [&] {
        const uint32_t magnitude[] = {static_cast<uint32_t>(std::abs(int64_t{value}))};
        const int result = Store(r, magnitude, value < 0);
        DropTopZeroWords(r);
        return result;
    });
}

int PLTX_BN_Cmp(const PLTX_BN* a, const PLTX_BN* b) {
    return natural::Compare(Magnitude(a), Magnitude(b));
}

int PLTX_BN_Cmp_sign(const PLTX_BN* a, const PLTX_BN* b) {
    if (IsNegative(a) != IsNegative(b)) {
        return IsNegative(a) ? -1 : 1;
    }
    return IsNegative(a) ? PLTX_BN_Cmp(b, a) : PLTX_BN_Cmp(a, b);
}

int PLTX_BN_isZero(const PLTX_BN* a) {
    return Magnitude(a).empty() ? 1 : 0;
}

int PLTX_BN_is_bit_set(const PLTX_BN* a, int index) {
    DropTopZeroWords(a);
    return index >= 0 && natural::Bit(Magnitude(a), static_cast<uint32_t>(index)) ? 1 : 0;
}

int PLTX_BN_num_bits(const PLTX_BN* a) {
    return static_cast<int>(natural::BitLength(Magnitude(a)));
}

int PLTX_UINT32_num_bits(const uint32_t* value) {
    return static_cast<int>(std::bit_width(*value));
}

int PLTX_INT_num_bits(int value) {
    return static_cast<int>(std::bit_width(static_cast<uint32_t>(value)));
}

}  // namespace ostrivan::crypto
