// A portable drive leaves: it is forgotten, and the user interface is told which one it was.
#include "common/disk_claim.h"
#include "common/text.h"
#include "features/portable/module/ombrel.h"

namespace ostrivan {
namespace {

// A drive that was there before the service started never arrived, but the disk information knows it.
std::optional<PSSDCommon::DevInfo> FindPortableDisk(IDIM* diskInfo, const std::string& path) {
    for (int index = 0; diskInfo && index < diskInfo->GetDiskCount(); ++index) {
        const auto disk = static_cast<uint8_t>(index);
        const DiskClaim claim(*diskInfo, disk);
        if (!claim || TextOrEmpty(diskInfo->GetDevPath(disk)) != path) continue;
        const Owned<IDIComm> info(diskInfo->GetNewDiskInfo_Common(disk));
        if (info && info->IsPortable()) {
            return PSSDCommon::DevInfo{TextOrEmpty(info->GetModelName()), TextOrEmpty(info->GetSerialNumber()), path};
        }
    }
    return std::nullopt;
}

}  // namespace

int Ombrel::ProcessCmdImp_DeviceLeft(const PSSDPresMsg& request) {
    PSSDCommon::DeviceLeftParam param;
    if (!request.GetParam(param)) {
        LOG_REFUSAL(L"Invalid parameter");
        return kUnreadableNotice;
    }
    const std::string path = ToLower(param.devpath);
    if (!IsPortableDevicePath(path)) return kNoReply;

    const std::lock_guard lock(queueLock_);
    std::optional<PSSDCommon::DevInfo> device = Forget(path);
    if (IsPortableNvmeDiskPath(path)) {
        device = PSSDCommon::DevInfo{.path = path};
    } else if (!device) {
        device = FindPortableDisk(Disks(), path);
    }
    if (device) SendDeviceEvent(PSSDCommon::kDeviceLeft, device->mn, device->sn, path);
    return kNoReply;
}

// Removes every record of the path and gives the newest one's drive. Needs the queue lock.
std::optional<PSSDCommon::DevInfo> Ombrel::Forget(const std::string& path) {
    std::optional<PSSDCommon::DevInfo> device;
    for (const ScannedDevice& record : scannedDevices_) {
        if (record.path == path) device = PSSDCommon::DevInfo{record.model, record.serial, path};
    }
    scannedDevices_.remove_if([&](const ScannedDevice& record) { return record.path == path; });
    return device;
}

}  // namespace ostrivan
