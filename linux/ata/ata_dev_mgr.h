#pragma once

#include "linux/dev_mgr.h"

namespace ostrivan {

// Finds the supported SATA drives among the SCSI disks.
class ATADevMgr : public DevMgrBase {
    std::vector<std::string> DevicePaths() const override;
    void Identify(DevInfo& info) const override;
    // Two nodes of one disk in a row, as several paths to it give (linux/ata/ata_identity.h).
    bool IsSameDrive(const DevInfo& kept, const DevInfo& next) const override;
};

}  // namespace ostrivan
