#pragma once

#include "linux/dev_mgr.h"

namespace ostrivan {

// Finds the supported NVMe drives among the NVMe controllers.
class NVMeDevMgr : public DevMgrBase {
    std::vector<std::string> DevicePaths() const override;
    void Identify(DevInfo& info) const override;
    // Another controller of the drive: a drive with several has a node for each.
    bool IsSameDrive(const DevInfo& kept, const DevInfo& next) const override;
    void NoteOtherNodes(DevInfo& drive, const std::vector<DevInfo>& present) const override;
};

}  // namespace ostrivan
