#include "linux/nvme/nvme_secure_erase.h"

#include <algorithm>
#include <optional>
#include <set>

#include "linux/exceptions.h"
#include "linux/nvme/nvme_cmd.h"
#include "linux/nvme/nvme_subsystem.h"
#include "linux/system/system_info.h"

namespace ostrivan {
namespace {

// One controller of the drive, and the namespaces that are formatted through it.
struct Controller {
    DevInfo info;
    std::vector<uint32_t> namespaces;
};

// What the erase must reach: every namespace that a controller of the drive has attached, and those that the drive
// has but no controller here has attached.
struct ErasePlan {
    std::vector<Controller> controllers;
    std::vector<uint32_t> unattached;
    bool formatsAll = false;  // one format for every namespace of the drive
};

// Empty where the node no longer answers, or answers with an error status. The transport or the command has logged
// why.
std::optional<DevInfo> Identify(const std::string& devicePath) {
    DevInfo now;
    now.devicePath = devicePath;
    NVMeCmd_Identify command(std::make_unique<NVMeDevXfer>(devicePath));
    try {
        command.GetIdentifyController();
    } catch (const CmdException&) {
        return std::nullopt;
    } catch (const XferException&) {
        return std::nullopt;
    }
    command.ParseIdentifyControllerData(now);
    return now;
}

// The drive's own controller first. A controller that answered the scan and no longer does may have namespaces that
// no other reaches, and that no list names where the drive does not manage its namespaces; a node that never answered
// is left out. A controller is its id in the subsystem: one that the kernel has given another node since the scan, as
// after a reset or a rescan of its device, is found there.
std::vector<DevInfo> ControllersOf(const DevInfo& drive) {
    std::vector<std::string> paths;
    SystemInfo::GetNVMeDiskPathList(paths);
    std::vector<DevInfo> present;
    for (const std::string& path : paths) {
        if (path != drive.devicePath) {
            if (const std::optional<DevInfo> node = Identify(path)) {
                present.push_back(*node);
            }
        }
    }
    std::vector<DevInfo> controllers = {drive};
    for (const DevInfo& other : OtherControllersOf(drive, present)) {
        controllers.push_back(other);
    }
    for (const OtherController& noted : drive.otherControllers) {
        if (std::ranges::find(controllers, noted.controllerId, &DevInfo::controllerId) == controllers.end()) {
            LogAndThrow<FeatException>(
                "ExecuteImp", FeatException::eEraseFailed,
                "A controller of the selected device no longer answers: " + noted.devicePath + ".");
        }
    }
    return controllers;
}

// Where the drive says that a secure erase covers every namespace of it, attached here or not, one format through one
// controller erases them all: through the first that has a namespace to name, should the drive refuse the broadcast
// identifier.
ErasePlan OneFormatForAll(const ErasePlan& plan) {
    const auto named = std::ranges::find_if(
        plan.controllers, [](const Controller& controller) { return !controller.namespaces.empty(); });
    Controller through = named != plan.controllers.end() ? *named : plan.controllers.front();
    through.namespaces.resize(std::min<size_t>(through.namespaces.size(), 1));
    return {.controllers = {through}, .unattached = {}, .formatsAll = true};
}

// The namespace count is the highest identifier that the controller allows, not the number in use: only the active
// namespaces can be formatted, and each must be. A format that leaves the others unerased is no secure erase, even
// where it changes their LBA format too. Namespace identifiers are the subsystem's, so one that several controllers
// have attached is one namespace, formatted through the first.
ErasePlan PlanErase(const DevInfo& drive) {
    ErasePlan plan;
    std::set<uint32_t> attached;
    for (const DevInfo& info : ControllersOf(drive)) {
        Controller controller{info, {}};
        for (uint32_t nsid : NVMeCmd_Identify(std::make_unique<NVMeDevXfer>(info.devicePath))
                                 .GetActiveNamespaceList(info.namespaceCount)) {
            if (attached.insert(nsid).second) {
                controller.namespaces.push_back(nsid);
            }
        }
        plan.controllers.push_back(controller);
    }

    // The drive lists its namespaces to every controller that manages them, so one list serves.
    const auto manager = std::ranges::find_if(
        plan.controllers, [](const Controller& controller) { return controller.info.managesNamespaces; });
    if (manager != plan.controllers.end()) {
        for (uint32_t nsid : NVMeCmd_Identify(std::make_unique<NVMeDevXfer>(manager->info.devicePath))
                                 .GetAllocatedNamespaceList(manager->info.namespaceCount)) {
            if (!attached.contains(nsid)) {
                plan.unattached.push_back(nsid);
            }
        }
    }
    if (attached.empty() && plan.unattached.empty()) {
        LogAndThrow<FeatException>("ExecuteImp", FeatException::eEraseFailed, "Selected device has no namespace.");
    }
    return drive.secureEraseAllNamespaces ? OneFormatForAll(plan) : plan;
}

void Format(const Controller& controller, bool formatsAll) {
    NVMeCmd_Format format(std::make_unique<NVMeDevXfer>(controller.info.devicePath));
    if (formatsAll) {
        format.FormatAllNVM(controller.namespaces.empty() ? std::nullopt
                                                          : std::optional(controller.namespaces.front()));
        return;
    }
    for (uint32_t nsid : controller.namespaces) {
        format.FormatNVM(nsid);
    }
}

std::string ListOf(const std::vector<uint32_t>& namespaces) {
    std::string list;
    for (uint32_t nsid : namespaces) {
        list += (list.empty() ? "" : ", ") + std::to_string(nsid);
    }
    return list;
}

}  // namespace

void NVMeFeat_SecureErase::ExecuteImp() {
    const DevInfo& drive = data->devInfo;
    if (!drive.formatSupported) {
        RefuseUnsupportedDrive();
    }
    if (!IsSameController(drive, Identify(drive.devicePath).value_or(DevInfo{}))) {
        RefuseChangedDrive();
    }

    try {
        if (NVMeCmd_eDriveCheck(std::make_unique<NVMeDevXfer>(drive.devicePath)).GetEDriveStatus()) {
            RefuseLockedDrive();
        }
        const ErasePlan plan = PlanErase(drive);
        for (const Controller& controller : plan.controllers) {
            if ((plan.formatsAll || !controller.namespaces.empty()) && !controller.info.formatSupported) {
                RefuseUnsupportedDrive();
            }
        }
        for (const Controller& controller : plan.controllers) {
            Format(controller, plan.formatsAll);
        }
        if (!plan.unattached.empty()) {
            LogAndThrow<FeatException>(__func__, FeatException::eNamespacesUnattached,
                                       "Namespaces that no controller of this computer has attached were not erased: " +
                                           ListOf(plan.unattached) + ".");
        }
    } catch (const CmdException& cause) {
        Logger::LogErr(__func__, "Commands exception.");
        throw FeatException(FeatException::eEraseFailed, cause.message);
    } catch (const XferException& cause) {
        Logger::LogErr(__func__, "Transport exception.");
        throw FeatException(FeatException::eEraseFailed, cause.message);
    }
}

}  // namespace ostrivan
