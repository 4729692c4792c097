// The maker's portable drive that appears as an NVMe controller, on the inbox driver, and whose bridge keeps the
// password itself. It starts with neither a name nor a password.
//
// In a description it is of kind "portable-pci", optionally with "name" and "password"; with a password it starts
// locked.
#pragma once

#include <string>

#include "sim/nvme/nvme_drive.h"
#include "sim/portable/command_bridge.h"

namespace ostrivan::sim {

class PciPortableDrive : public NvmeDrive {
public:
    explicit PciPortableDrive(Computer& computer, const DriveSetup& setup = {});

    // Each leaves the drive as the product's own operation would.
    void SetName(const std::string& name);
    void SetPassword(const std::string& password);  // unlocked until the next power cycle
    void LockWith(const std::string& password);

    portable::CommandBridge bridge{controller};
};

}  // namespace ostrivan::sim
