// What the NVMe command objects have in common: they own one transport, of which each command takes a clone.
#pragma once

#include <utility>

#include "common/owned.h"
#include "storage/commands/nvme/command_guard.h"

namespace ostrivan {

template <class Interface, class Transfer>
class CommandObjectOver : public Interface {
public:
    explicit CommandObjectOver(Owned<Transfer> xfer) : xfer_(std::move(xfer)) {}

    void Release() override { delete this; }

protected:
    Transfer& Xfer() const { return *xfer_; }

private:
    Owned<Transfer> xfer_;
};

}  // namespace ostrivan
