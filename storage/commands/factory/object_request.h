// One accepted request for a command object, as a row of a factory's table sees it. It is worked out without the
// factory's mutex, side by side with other requests, and the object that it made is handed out under the mutex.
#pragma once

#include <memory>
#include <tuple>
#include <utility>

#include "common/log.h"
#include "storage/commands/factory/library_controls.h"

namespace ostrivan {

// What a factory does when it has no transport for the drive.
enum class NoTransfer { Fail, LogAndFail, SucceedWithoutObject };

// The object that a request made, until the factory hands it out. One that is never handed out is released.
class MadeObject {
public:
    MadeObject() = default;
    MadeObject(const MadeObject&) = delete;
    MadeObject& operator=(const MadeObject&) = delete;
    ~MadeObject() { Drop(); }

    template <class Interface>
    void Hold(Interface* object) {
        Drop();
        object_ = object;
        release_ = [](void* held) { static_cast<Interface*>(held)->Release(); };
    }

    // Leaves `out` as it is when nothing was made.
    void HandOut(void** out) {
        if (object_) *out = std::exchange(object_, nullptr);
    }

private:
    void Drop() {
        if (object_) release_(std::exchange(object_, nullptr));
    }

    void* object_ = nullptr;  // the Interface*
    void (*release_)(void*) = nullptr;
};

class ObjectRequest {
public:
    // `detail` is the request's own parse of the device's NVMe detail, null for a factory that parses none.
    ObjectRequest(MadeObject& made, IKivCDevIndex& device, const LibraryControls& controls,
                  const INVMeDevIndexDetail* detail, NoTransfer noTransfer, const LogSite& site)
        : made_(made), device_(device), controls_(controls), detail_(detail), noTransfer_(noTransfer), site_(site) {}

    IKivCDevIndex& Device() const { return device_; }
    // For log lines in the name of the factory's _CreateImp.
    const LogSite& Site() const { return site_; }
    // Only for a factory that parses the NVMe detail.
    NVMePassThrough NVMeKind() const { return detail_->GetPassThroughType(); }

    // The control's result, or kNoControl. `transfer` is null after a failure.
    int CreateTransfer(Owned<IAtaXfer>& transfer) const;
    int CreateTransfer(Owned<IScsiXfer>& transfer) const;
    int CreateTransfer(Owned<INVMeXfer>& transfer) const;
    int CreateTransfer(Owned<ISNTXfer>& transfer) const;

    // The three ways to end a request; each gives the answer of _CreateImp.

    // Makes the new Object(arguments...) that the factory hands the caller.
    template <class Interface, class Object, class... Arguments>
    bool Deliver(Arguments&&... arguments) const {
        auto* object = new Object(std::forward<Arguments>(arguments)...);
        made_.Hold(static_cast<Interface*>(object));
        if constexpr (requires { object->BindDrive(device_); }) object->BindDrive(device_);
        return true;
    }

    // Makes a new Object(Owned<Transfers>..., arguments...), provided that every transport can be made.
    template <class Interface, class Object, class... Transfers, class... Arguments>
    bool DeliverOver(Arguments&&... arguments) const {
        std::tuple<Owned<Transfers>...> transfers;
        if (!(Obtain(std::get<Owned<Transfers>>(transfers)) && ...)) return WithoutTransfer();
        return Deliver<Interface, Object>(std::move(std::get<Owned<Transfers>>(transfers))...,
                                          std::forward<Arguments>(arguments)...);
    }

    bool WithoutTransfer() const;

private:
    template <class Transfer>
    bool Obtain(Owned<Transfer>& transfer) const {
        return CreateTransfer(transfer) == kSuccess && transfer;
    }

    MadeObject& made_;
    IKivCDevIndex& device_;
    const LibraryControls& controls_;
    const INVMeDevIndexDetail* detail_;
    NoTransfer noTransfer_;
    LogSite site_;
};

}  // namespace ostrivan
