// A caller built with the Windows C++ ABI ends an object through its destructor slot: with bit 0 of the flags set the
// object is destroyed and its memory freed, without it only destroyed, in memory that the caller then reuses or frees
// itself. Both classes that fill the slot are held to that, counting what each call destroyed and freed.
#include <cstddef>
#include <new>

#include <gtest/gtest.h>

#include "interfaces/abi.h"

namespace ostrivan {
namespace {

class IThing {
public:
    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual int Value() = 0;

protected:
    ~IThing() = default;
};

struct Tally {
    int destroyed = 0;
    int freed = 0;

    bool operator==(const Tally&) const = default;
};

Tally tally;
// Where an object lies that only the caller may free.
alignas(std::max_align_t) unsigned char callersMemory[256];

// Frees what the heap gave, and counts what it is asked to free.
void CountedFree(void* memory) {
    ++tally.freed;
    if (memory != callersMemory) ::operator delete(memory);
}

class Whole final : public Implements<IThing> {
public:
    ~Whole() override { ++tally.destroyed; }
    static void operator delete(void* memory) { CountedFree(memory); }
    int Value() override { return 1; }
};

class WithSlots : public ImplementsWithSlots<IThing> {
public:
    static void operator delete(void* memory) { CountedFree(memory); }
    int Value() override { return 2; }

protected:
    ~WithSlots() { ++tally.destroyed; }
};

template <class Object>
Tally EndThroughTheSlot(unsigned flags) {
    static_assert(sizeof(Object) <= sizeof(callersMemory));
    IThing* object = flags & kDeleteMemory ? new Object : ::new (callersMemory) Object;
    EXPECT_GT(object->Value(), 0);
    tally = {};
    EXPECT_EQ(object->DeletingDestructor(flags), static_cast<void*>(object));
    return tally;
}

TEST(DeletingDestructor, FreesTheMemoryOnlyWhenBitZeroSaysSo) {
    for (const unsigned flags : {1u, 3u}) {
        EXPECT_EQ(EndThroughTheSlot<Whole>(flags), (Tally{.destroyed = 1, .freed = 1})) << flags;
        EXPECT_EQ(EndThroughTheSlot<Leaf<WithSlots>>(flags), (Tally{.destroyed = 1, .freed = 1})) << flags;
    }
    for (const unsigned flags : {0u, 2u}) {
        EXPECT_EQ(EndThroughTheSlot<Whole>(flags), (Tally{.destroyed = 1, .freed = 0})) << flags;
        EXPECT_EQ(EndThroughTheSlot<Leaf<WithSlots>>(flags), (Tally{.destroyed = 1, .freed = 0})) << flags;
    }
}

}  // namespace
}  // namespace ostrivan
