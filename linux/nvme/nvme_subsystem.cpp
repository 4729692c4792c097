#include "linux/nvme/nvme_subsystem.h"

namespace ostrivan {

bool AreControllersOfOneDrive(const DevInfo& one, const DevInfo& other) {
    return !IsBlank(one.subsystemNqn) && one.subsystemNqn == other.subsystemNqn && one.multipleControllers &&
           other.multipleControllers && one.controllerId != other.controllerId;
}

std::vector<DevInfo> OtherControllersOf(const DevInfo& drive, const std::vector<DevInfo>& nodes) {
    std::vector<DevInfo> controllers;
    for (const DevInfo& node : nodes) {
        if (node.devicePath != drive.devicePath && AreControllersOfOneDrive(drive, node)) {
            controllers.push_back(node);
        }
    }
    return controllers;
}

}  // namespace ostrivan
