#include "linux/nvme/nvme_secure_erase.h"

#include "linux/exceptions.h"
#include "linux/nvme/nvme_cmd.h"

namespace ostrivan {
namespace {

void FormatNamespaces(const DevInfo& drive) {
    // On a drive that formats its namespaces together, the first stands for all.
    const uint32_t count = drive.formatAllNamespaces ? 1 : drive.namespaceCount;
    if (count == 0) {
        LogAndThrow<FeatException>("ExecuteImp", FeatException::eEraseFailed, "Selected device has no namespace.");
    }
    NVMeCmd_Format format(std::make_unique<NVMeDevXfer>(drive.devicePath));
    for (uint32_t done = 0; done < count; ++done) {
        format.FormatNVM(done + 1);
    }
}

}  // namespace

void NVMeFeat_SecureErase::ExecuteImp() {
    const DevInfo& drive = data->devInfo;
    if (!drive.formatSupported) {
        RefuseUnsupportedDrive();
    }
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
