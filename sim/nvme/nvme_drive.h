// An NVMe drive on the PCI bus: one of the maker's, on one of the drivers that Windows may have given it.
//
//     auto& drive = computer.Add<sim::NvmeDrive>(sim::DriveSetup{}, sim::NvmeDriver::kMaker);
//     drive.controller.health.spare = 15;
//
// In a description it is of kind "nvme", with "driver" one of "inbox", "maker", "raid" and "unknown".
#pragma once

#include <string>

#include "sim/nvme/controller.h"
#include "sim/nvme/firmware.h"
#include "sim/nvme/scsi_translation.h"
#include "sim/nvme/security.h"
#include "sim/nvme/self_test.h"
#include "sim/nvme/tunnel.h"
#include "sim/scsi/scsi_drive.h"

namespace ostrivan::sim {

enum class NvmeDriver { kInbox, kMaker, kRaid, kUnknown };

class NvmeDrive : public ScsiDrive {
public:
    // What the driver offers besides SCSI commands. The vendor tunnel has its own switch.
    struct Roads {
        bool native;
        bool firmwareRequests;
        bool propertyQueries;
    };

    // `pciId` is the controller's "ven_xxxx&dev_xxxx", in lower case; empty for the usual one.
    explicit NvmeDrive(Computer& computer, const DriveSetup& setup = {}, NvmeDriver driver = NvmeDriver::kInbox,
                       const std::wstring& pciId = {});

    // A further disk below this drive's controller in the device tree. It keeps its own state and its own record.
    NvmeDrive& AddNamespace(const DriveSetup& setup = {});

    // The storage port; only the drive that was added first has it.
    platform::DeviceNode& Port() { return tree.at(1).node; }
    const std::wstring& PortPath() const { return tree.at(1).node.interfacePaths.front(); }

    const NvmeDriver driver;
    Roads roads;
    NvmeController controller{*this};
    NvmeFirmware firmwareSlots{controller};
    NvmeSelfTest selfTest{controller};
    NvmeSecurity security{controller};
    VendorTunnel tunnel{controller};
    ScsiTranslation translation{controller};

private:
    bool ServeMiniport(ControlRequest& request);
};

}  // namespace ostrivan::sim
