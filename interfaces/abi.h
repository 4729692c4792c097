// How an interface that crosses a library boundary is laid out, so that libraries built with another compiler can call
// it and implement it.
//
// Callers that this system did not build (the maker's outside libraries, feature modules that an update brings) are
// built with the Windows C++ ABI, whose table gives a virtual destructor one slot: the deleting destructor, which takes
// a flags word and returns the object's address. MinGW's g++ gives a virtual destructor two slots, which would put
// every later operation one slot off. So no interface here has a virtual destructor. Where the callers expect a
// destructor, the interface declares, in its place,
//
//     virtual void* DeletingDestructor(unsigned flags) = 0;
//
// which has that slot's arguments and result, and a protected non-virtual destructor, so that nobody deletes through
// the interface. An object is ended with its Release. An interface without a destructor slot has only the protected
// destructor.
//
// An implementation derives from Implements<IFirst, ISecond ...> instead of from the interfaces themselves. It fills
// the destructor slot of all of them, and gives the object a virtual destructor behind the interfaces' slots, where no
// caller of an interface looks, so that Release may `delete this` from any base.
//
// A base class that adds virtual operations of its own, whose slots callers count from the end of its interface's,
// derives from ImplementsWithSlots<IFirst ...> instead: a virtual destructor there would take the two slots after the
// interface's. It leaves the destructor slot to the one place that creates the object, which makes it a Leaf<Class>.
// Its Release ends the object through that slot.
#pragma once

#include <type_traits>

namespace ostrivan {

// Bit 0 of the deleting destructor's flags: free the memory too, not only destroy the object.
inline constexpr unsigned kDeleteMemory = 1;

template <class... Interfaces>
class Implements : public Interfaces... {
public:
    static constexpr bool kFillsDestructorSlot = true;

    Implements() = default;
    Implements(const Implements&) = default;
    Implements& operator=(const Implements&) = default;
    virtual ~Implements() = default;

    void* DeletingDestructor(unsigned flags) final {
        if (flags & kDeleteMemory) {
            delete this;
        } else {
            this->~Implements();
        }
        return this;
    }
};

template <class... Interfaces>
class ImplementsWithSlots : public Interfaces... {
protected:
    ImplementsWithSlots() = default;
    ImplementsWithSlots(const ImplementsWithSlots&) = default;
    ImplementsWithSlots& operator=(const ImplementsWithSlots&) = default;
    ~ImplementsWithSlots() = default;
};

// The object that is created of a class deriving from ImplementsWithSlots. Only its own destructor slot is added, so
// every other slot stays where the class put it. Nothing derives from it, so it deletes itself as what it is.
template <class Class>
class Leaf final : public Class {
public:
    using Class::Class;

    void* DeletingDestructor(unsigned flags) override {
        if (flags & kDeleteMemory) {
            delete this;
        } else {
            this->~Leaf();
        }
        return this;
    }
};

// For a template that may be given either an interface or a class that already implements it.
template <class Base>
using ImplementationOf = std::conditional_t < requires {
    Base::kFillsDestructorSlot;
}
, Base, Implements < Base >> ;

#if defined(__i386__)
// At 32 bits, Visual C++ calls a member function with `this` in ecx and has the callee pop the arguments. So does
// MinGW's g++ by default; this keeps it so.
namespace abi_check {
struct Probe {
    virtual int Operation(int value) = 0;
};
static_assert(std::is_same_v<decltype(&Probe::Operation), int (__attribute__((thiscall)) Probe::*)(int)>);
}  // namespace abi_check
#endif

// A class that a slot returns by value, to or from a library of the other compiler. The Windows C++ ABI passes a member
// function the room for such a result after `this` (ecx and then the first stack word at 32 bits, rcx and then rdx at
// 64 bits); the callee builds the result there and returns the room's address. MinGW's g++ puts the room before `this`.
// So such a slot is declared to take the room and return the address, which g++ passes in the same places:
//
//     virtual List* GetList(ResultRoom<List>* room) = 0;          // builds with `new (room) List(...)`
//     List GetList() { return TakeResult<List>([&](auto* room) { return GetList(room); }); }
//
// and the class itself must be laid out alike by both compilers. A slot whose class cannot be shared with the other
// compiler (a standard string) keeps g++'s order: its callee must be built with this system's compiler and runtime.
template <class Class>
struct ResultRoom {
    alignas(Class) unsigned char bytes[sizeof(Class)];
};

// Calls `slot` with the room, takes the result that it built there, and ends that.
template <class Class, class Slot>
Class TakeResult(Slot slot) {
    ResultRoom<Class> room;
    Class* built = slot(&room);
    Class result = static_cast<Class&&>(*built);
    built->~Class();
    return result;
}

// Ends an object that has a destructor slot and no Release, as a caller built with the Windows C++ ABI would.
struct CallDeletingDestructor {
    template <class Interface>
    void operator()(Interface* object) const {
        object->DeletingDestructor(kDeleteMemory);
    }
};

}  // namespace ostrivan
