#include "linux/nvme/nvme_dev_mgr.h"

#include "linux/nvme/nvme_cmd.h"
#include "linux/nvme/nvme_subsystem.h"
#include "linux/system/system_info.h"

namespace ostrivan {

std::vector<std::string> NVMeDevMgr::DevicePaths() const {
    std::vector<std::string> paths;
    SystemInfo::GetNVMeDiskPathList(paths);
    return paths;
}

void NVMeDevMgr::Identify(DevInfo& info) const {
    NVMeCmd_Identify command(std::make_unique<NVMeDevXfer>(info.devicePath));
    command.GetIdentifyController();
    command.ParseIdentifyControllerData(info);
    info.isAta = false;
}

bool NVMeDevMgr::IsSameDrive(const DevInfo& kept, const DevInfo& next) const {
    return AreControllersOfOneDrive(kept, next);
}

// The erase reaches the drive through each of them, and refuses when one that answered here no longer does.
void NVMeDevMgr::NoteOtherNodes(DevInfo& drive, const std::vector<DevInfo>& present) const {
    for (const DevInfo& controller : OtherControllersOf(drive, present)) {
        drive.otherControllers.push_back({controller.devicePath, controller.controllerId});
    }
}

}  // namespace ostrivan
