// The base of a command object that owns one transport to its drive.
#pragma once

#include <string>
#include <utility>

#include "common/owned.h"
#include "interfaces/abi.h"
#include "interfaces/storage/scanner.h"

namespace ostrivan {

template <class Interface, class Transfer>
class CommandObjectOver : public ImplementationOf<Interface> {
public:
    explicit CommandObjectOver(Owned<Transfer> xfer) : xfer_(std::move(xfer)) {}

    void Release() override { delete this; }

    // The factory tells the object which drive it reaches before handing it out.
    void BindDrive(const IKivCDevIndex& device) { drivePath_ = device.GetPath() ? device.GetPath() : ""; }

protected:
    Transfer& Xfer() const { return *xfer_; }
    // A transport of its own for one command, so that nothing of an earlier command shows in it.
    Owned<Transfer> CloneXfer() const { return Owned<Transfer>(xfer_->Clone()); }
    // The path of the drive's index, which names the drive for every library of the process.
    const std::string& DrivePath() const { return drivePath_; }

private:
    Owned<Transfer> xfer_;
    std::string drivePath_;
};

}  // namespace ostrivan
