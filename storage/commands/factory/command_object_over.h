// The base of a command object that owns one transport to its drive.
#pragma once

#include <utility>

#include "common/owned.h"

namespace ostrivan {

template <class Interface, class Transfer>
class CommandObjectOver : public Interface {
public:
    explicit CommandObjectOver(Owned<Transfer> xfer) : xfer_(std::move(xfer)) {}

    void Release() override { delete this; }

protected:
    Transfer& Xfer() const { return *xfer_; }
    // A transport of its own for one command, so that nothing of an earlier command shows in it.
    Owned<Transfer> CloneXfer() const { return Owned<Transfer>(xfer_->Clone()); }

private:
    Owned<Transfer> xfer_;
};

}  // namespace ostrivan
