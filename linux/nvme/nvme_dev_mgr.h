#pragma once

#include "linux/dev_mgr.h"

namespace ostrivan {

// Finds the supported NVMe drives among the NVMe controllers.
class NVMeDevMgr : public DevMgrBase {
    std::vector<std::string> DevicePaths() const override;
    void Identify(DevInfo& info) const override;
};

}  // namespace ostrivan
