// One accepted request for a command object, as a row of a factory's table sees it. It lives for the length of
// _CreateImp, under the factory's mutex.
#pragma once

#include <memory>
#include <tuple>

#include "common/log.h"
#include "storage/commands/factory/library_controls.h"

namespace ostrivan {

// What a factory does when it has no transport for the drive.
enum class NoTransfer { Fail, LogAndFail, SucceedWithoutObject };

class ObjectRequest {
public:
    ObjectRequest(void** out, IKivCDevIndex& device, const LibraryControls& controls, NoTransfer noTransfer,
                  const LogSite& site)
        : out_(out), device_(device), controls_(controls), noTransfer_(noTransfer), site_(site) {}

    IKivCDevIndex& Device() const { return device_; }
    // For log lines in the name of the factory's _CreateImp.
    const LogSite& Site() const { return site_; }
    // Only for a factory that parses the NVMe detail.
    NVMePassThrough NVMeKind() const { return controls_.nvmeDetail->GetPassThroughType(); }

    // The control's result, or kNoControl. `transfer` is null after a failure.
    int CreateTransfer(Owned<IAtaXfer>& transfer) const;
    int CreateTransfer(Owned<IScsiXfer>& transfer) const;
    int CreateTransfer(Owned<INVMeXfer>& transfer) const;
    int CreateTransfer(Owned<ISNTXfer>& transfer) const;

    // The three ways to end a request; each gives the answer of _CreateImp.

    // Hands the caller a new Object(arguments...).
    template <class Interface, class Object, class... Arguments>
    bool Deliver(Arguments&&... arguments) const {
        auto* object = new Object(std::forward<Arguments>(arguments)...);
        if constexpr (requires { object->BindDrive(device_); }) object->BindDrive(device_);
        *out_ = static_cast<Interface*>(object);
        return true;
    }

    // Hands the caller a new Object(Owned<Transfers>..., arguments...), provided that every transport can be made.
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

    void** out_;
    IKivCDevIndex& device_;
    const LibraryControls& controls_;
    NoTransfer noTransfer_;
    LogSite site_;
};

}  // namespace ostrivan
