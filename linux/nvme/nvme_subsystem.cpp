/*
 * Compares identify records already read, without reaching a drive; the filter for other
 * controllers rests on the pairwise test.
 */
#include "linux/nvme/nvme_subsystem.h"

#include <tuple>

namespace ostrivan {

bool AreControllersOfOneDrive(const DevInfo& one, const DevInfo& other) {
    // Two blank names would be equal and join unrelated drives. Testing one is enough, since the
    // other must equal it.
    return !IsBlank(one.subsystemNqn) && one.subsystemNqn == other.subsystemNqn && one.multipleControllers &&
           other.multipleControllers && one.controllerId != other.controllerId;
}

bool IsSameController(const DevInfo& before, const DevInfo& now) {
    const auto identity = [](const DevInfo& controller) {
        return std::tie(controller.modelName, controller.serialNumber, controller.subsystemNqn,
                        controller.controllerId);
    };
    // The path is not compared, so the caller chooses which node to read.
    return identity(before) == identity(now);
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
