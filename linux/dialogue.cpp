#include "linux/dialogue.h"

#include <algorithm>
#include <csignal>
#include <exception>
#include <memory>
#include <tuple>

#include "linux/ata/ata_dev_mgr.h"
#include "linux/ata/ata_secure_erase.h"
#include "linux/exceptions.h"
#include "linux/model_list/seml_mgr.h"
#include "linux/nvme/nvme_dev_mgr.h"
#include "linux/nvme/nvme_secure_erase.h"
#include "linux/system/kernel.h"
#include "linux/system/system_info.h"
#include "linux/user_interface.h"

namespace ostrivan {
namespace {

constexpr int kExitErased = 0;
constexpr int kExitNotErased = -1;

// Console log level 0: kernel messages would be written all over the screens.
constexpr char kSilenceKernelMessages[] = "echo 0 4 1 7 > /proc/sys/kernel/printk";

using DriveManagers = std::vector<std::shared_ptr<IDevMgr>>;

void IgnoreSignalHandler(int /*signal*/) {}

// The interrupt key must not end the tool between two commands of an erase.
void DisarmInterruptKey() {
    struct sigaction action {};
    action.sa_handler = IgnoreSignalHandler;
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
}

bool TryParse(SEMLMgr& modelList) {
    try {
        modelList.DoParse();
        return true;
    } catch (const FeatException&) {
        return false;  // the error screen is showing
    }
}

std::vector<DevInfo> ScanDrives(const DriveManagers& managers, const SEMLMgr& modelList) {
    UserInterface::Print(UserInterface::Print_Scanning);
    std::vector<DevInfo> drives;
    for (const auto& manager : managers) {
        manager->ScanDevices(modelList.GetInfoList());
        const std::vector<DevInfo> found = manager->GetDevInfoList();
        drives.insert(drives.end(), found.begin(), found.end());
    }
    return drives;
}

bool ReadsTheSame(const DevSimpleInfo& one, const DevSimpleInfo& other) {
    const auto shown = [](const DevSimpleInfo& row) {
        return std::tuple(WithoutTrailingBlanks(row.modelName), WithoutTrailingBlanks(row.serialNumber),
                          WithoutTrailingBlanks(row.firmwareRevision));
    };
    return shown(one) == shown(other);
}

// A row for each drive. Clones, placeholders and a drive whose controllers lie apart give rows that read the same: each
// of those names the node that it stands for after the model, which a person can match with what they know of the
// computer.
std::vector<DevSimpleInfo> RowsFor(const std::vector<DevInfo>& drives) {
    std::vector<DevSimpleInfo> rows;
    for (const DevInfo& drive : drives) {
        rows.push_back({drive.modelName, drive.serialNumber, drive.firmwareRevision});
    }
    std::vector<DevSimpleInfo> marked = rows;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto readsAsThisOne = [&](const DevSimpleInfo& row) { return ReadsTheSame(row, rows[i]); };
        if (std::ranges::count_if(rows, readsAsThisOne) > 1) {
            marked[i].modelName += " (" + drives[i].devicePath + ")";
        }
    }
    return marked;
}

// The drive that the user has both chosen and confirmed, or null.
const DevInfo* AskForDrive(const std::vector<DevInfo>& drives) {
    if (drives.empty()) {
        UserInterface::PrintDiskListEmpty();
        return nullptr;
    }
    const std::vector<DevSimpleInfo> rows = RowsFor(drives);
    UserInterface::PrintDiskList(rows);
    const int position = UserInterface::SelectDisk(static_cast<int>(rows.size()));
    if (position == UserInterface::kNoDisk) {
        return nullptr;
    }

    const DevInfo& drive = drives[static_cast<size_t>(position)];
    UserInterface::Print(UserInterface::Print_Banner);
    // With the node, where the row names it.
    UserInterface::PrintDiskInfo(position, drive.serialNumber, rows[static_cast<size_t>(position)].modelName,
                                 drive.firmwareRevision);
    UserInterface::Print(UserInterface::Print_Warning);
    return UserInterface::AskToConfirmPerform() ? &drive : nullptr;
}

template <typename Feature, typename Data>
IFeature::Result RunFeature(const DevInfo& drive) {
    const Data data{drive};
    Feature feature(&data);
    feature.Execute();
    return feature.result;
}

IFeature::Result Erase(const DevInfo& drive) {
    UserInterface::Print(UserInterface::Print_Inprogress);
    return drive.isAta ? RunFeature<ATAFeat_SecureErase, ATAFeat_SecureErase_Data>(drive)
                       : RunFeature<NVMeFeat_SecureErase, NVMeFeat_SecureErase_Data>(drive);
}

// Returns whether a drive was erased.
bool OfferErase(const char* programPath) {
    UserInterface::Print(UserInterface::Print_WelcomeBanner);
    if (!UserInterface::AskToAcceptDisclaimer()) {
        return false;
    }
    UserInterface::Print(UserInterface::Print_Banner);
    SEMLMgr modelList(SystemInfo::GetCurrentDirectory(programPath));
    if (!TryParse(modelList)) {
        return false;
    }

    const DriveManagers managers = {std::make_shared<ATADevMgr>(), std::make_shared<NVMeDevMgr>()};
    for (;;) {
        const std::vector<DevInfo> drives = ScanDrives(managers, modelList);
        const DevInfo* drive = AskForDrive(drives);
        const IFeature::Result result = drive != nullptr ? Erase(*drive) : IFeature::kNotRun;
        if (result != IFeature::kFrozen) {
            return result == IFeature::kCompleted;
        }
        // The user now replugs the drive, which may come back under another name: scan and ask afresh.
        UserInterface::PressKeyToContinue();
        UserInterface::Print(UserInterface::Print_Banner);
    }
}

}  // namespace

int RunDialogue(const char* programPath) {
    DisarmInterruptKey();
    kernel::RunShell(kSilenceKernelMessages);

    bool erased = false;
    try {
        erased = OfferErase(programPath);
    } catch (const std::exception& unexpected) {
        Logger::LogErr("main", unexpected.what());
    }
    if (erased) {
        UserInterface::Print(UserInterface::Print_Completed);
    }
    UserInterface::PressKeyToExit();
    UserInterface::Print(UserInterface::Print_ExitBanner);
    return erased ? kExitErased : kExitNotErased;
}

}  // namespace ostrivan
