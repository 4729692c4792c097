// Owners for interfaces and for anything else that must be undone on every path.
#pragma once

#include <concepts>
#include <memory>
#include <utility>

#include "interfaces/abi.h"

namespace ostrivan {

struct CallRelease {
    template <class Interface>
    void operator()(Interface* object) const {
        object->Release();
    }
};

// An object that ends with Release: one of ours, or a COM object. Declare it after the Library that made it.
template <class Interface>
using Owned = std::unique_ptr<Interface, CallRelease>;

// An object whose interface has a destructor slot and no Release.
template <class Interface>
using OwnedByDelete = std::unique_ptr<Interface, CallDeletingDestructor>;

// Lets a factory fill an owner through its out-parameter: `CreateScanner(Out(scanner))`. The owner has the object
// from the end of the full expression on, so test it in the next statement, not in the same condition.
template <class Owner>
class Out {
public:
    using Pointer = typename Owner::pointer;

    explicit Out(Owner& owner) : owner_(owner) {}
    Out(const Out&) = delete;
    ~Out() { owner_.reset(pointer_); }

    operator Pointer*() { return &pointer_; }
    template <std::same_as<void> Void>
    operator Void**() {
        return reinterpret_cast<void**>(&pointer_);
    }

private:
    Owner& owner_;
    Pointer pointer_ = nullptr;
};

// Runs an action, which must not throw, when the scope ends.
template <class Action>
class [[nodiscard]] ScopeExit {
public:
    explicit ScopeExit(Action action) : action_(std::move(action)) {}
    ScopeExit(const ScopeExit&) = delete;
    ~ScopeExit() {
        if (armed_) action_();
    }

    void Dismiss() { armed_ = false; }

private:
    Action action_;
    bool armed_ = true;
};

}  // namespace ostrivan
