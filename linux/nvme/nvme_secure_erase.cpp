#include "linux/nvme/nvme_secure_erase.h"

#include "linux/exceptions.h"
#include "linux/nvme/nvme_cmd.h"

namespace ostrivan {
namespace {

// The namespace count is the highest identifier that the controller allows, not the number in use: only the active
// namespaces can be formatted, and each must be. A format that leaves the others unerased is no secure erase, even
// where it changes their LBA format too.
void FormatNamespaces(const DevInfo& drive) {
    const std::vector<uint32_t> active =
        NVMeCmd_Identify(std::make_unique<NVMeDevXfer>(drive.devicePath)).GetActiveNamespaceList(drive.namespaceCount);
    if (active.empty()) {
        LogAndThrow<FeatException>("ExecuteImp", FeatException::eEraseFailed, "Selected device has no namespace.");
    }
    NVMeCmd_Format format(std::make_unique<NVMeDevXfer>(drive.devicePath));
    if (drive.secureEraseAllNamespaces) {
        format.FormatAllNVM(active.front());
        return;
    }
    for (uint32_t nsid : active) {
        format.FormatNVM(nsid);
    }
}

// A drive that no longer answers, or answers with an error status, reads as empty, and so as another drive. The
// transport or the command has logged why.
DevInfo IdentifyAgain(const std::string& devicePath) {
    DevInfo now;
    NVMeCmd_Identify command(std::make_unique<NVMeDevXfer>(devicePath));
    try {
        command.GetIdentifyController();
    } catch (const CmdException&) {
        return now;
    } catch (const XferException&) {
        return now;
    }
    command.ParseIdentifyControllerData(now);
    return now;
}

}  // namespace

void NVMeFeat_SecureErase::ExecuteImp() {
    const DevInfo& drive = data->devInfo;
    if (!drive.formatSupported) {
        RefuseUnsupportedDrive();
    }
    ConfirmSameDrive(drive, IdentifyAgain(drive.devicePath));

    try {
        if (NVMeCmd_eDriveCheck(std::make_unique<NVMeDevXfer>(drive.devicePath)).GetEDriveStatus()) {
            RefuseLockedDrive();
        }
        FormatNamespaces(drive);
    } catch (const CmdException& cause) {
        Logger::LogErr(__func__, "Commands exception.");
        throw FeatException(FeatException::eEraseFailed, cause.message);
    } catch (const XferException& cause) {
        Logger::LogErr(__func__, "Transport exception.");
        throw FeatException(FeatException::eEraseFailed, cause.message);
    }
}

}  // namespace ostrivan
