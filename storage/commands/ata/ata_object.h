// The base of the command objects that reach their drive with ATA commands.
#pragma once

#include <utility>

#include "common/owned.h"
#include "interfaces/storage/ata_transfer.h"
#include "storage/commands/ata/command_error.h"

namespace ostrivan {

template <class Interface>
class AtaObject : public Interface {
public:
    explicit AtaObject(Owned<IAtaXfer> xfer) : xfer_(std::move(xfer)) {}

    void Release() override { delete this; }

protected:
    IAtaXfer& Xfer() const { return *xfer_; }
    // A transport of its own for one command, so that nothing of an earlier command shows in it.
    Owned<IAtaXfer> CloneXfer() const { return Owned<IAtaXfer>(xfer_->Clone()); }

private:
    Owned<IAtaXfer> xfer_;
};

}  // namespace ostrivan
