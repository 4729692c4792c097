// The description of one disk. Whatever the disk-information manager lacks keeps its initial value in the reply.
#include <algorithm>

#include "common/disk_claim.h"
#include "common/text.h"
#include "features/drive_details/module/glorvin.h"

namespace ostrivan::drive_details {
namespace {

using DeviceInfo = GlorvinFeatMsg::BASIC_DEVICE_INFO_LIST;
using VolumeInfo = GlorvinFeatMsg::VOLUME_INFO;

constexpr uint32_t kLastSataMode = 2;

void AddIdentity(const IDIComm& common, DeviceInfo& info) {
    info.model = common.GetModelName();
    info.serial = common.GetSerialNumber();
    info.firmware = common.GetFirmwareVersion();
    info.physicalNumber = common.GetPhysicalDriveNumber();
    info.volumeCount = common.GetVolumeCount();
    info.capacity = common.GetCapacity();
    info.isSsd = common.IsSolidState();
    info.isUsb = common.HasRemovableVolume();
    info.isMakers = common.IsMarked();
    info.isMakersOem = common.IsMakerOemModel();
    info.isMakersPortable = common.IsPortable();
    info.isHmbOnOlderSystem = common.IsHmbOnOlderSystem();
    info.isHmbTurnedOff = common.IsHmbTurnedOff();
    info.isHmbEnabled = common.IsHmbEnabled();
    info.isEncrypted = common.IsTcgLocked();
}

VolumeInfo DescribeVolume(const VolumeRecord& record, ITamsel* business) {
    VolumeInfo volume{
        .letter = WideToUtf8(record.driveLetter),
        .name = WideToUtf8(record.label),
        .fileSystem = WideToUtf8(record.fileSystem),
        .freeSpace = record.freeBytes,
        .totalSpace = record.totalBytes,
        // To the user interface, "encrypted" means locked: an unlocked volume is like any other.
        .isEncrypted = record.encryptionStatus > EncryptionStatus::On,
        .partitionNumber = static_cast<int32_t>(record.partitionNumber),
        .status = record.scanStatus <= VolumeScanStatus::InfoQueryFailed ? static_cast<uint32_t>(record.scanStatus) : 0,
    };
    if (business && record.scanStatus == VolumeScanStatus::SizeKnown) {
        const Owned<IDDClassify> details(business->GetNewClassify_Details(record.driveLetter + L":\\"));
        if (details) volume.classification = *details->GetClassifyInfoList();
    }
    return volume;
}

Health ToHealth(int32_t state) {
    switch (state) {
        case kHealthStateGood: return Health::Good;
        case kHealthStateWarning: return Health::Warning;
        case kHealthStateBad: return Health::Bad;
        default: return Health::Unknown;
    }
}

void AddSmart(const ISICommon& smart, DeviceInfo& info) {
    info.bytesWritten = smart.GetBytesWritten();
    info.temperature = static_cast<uint16_t>(smart.GetTemperature());
    info.health = ToHealth(smart.GetHealthState());
}

void AddSata(const IDISata& sata, DeviceInfo& info) {
    const uint32_t mode = sata.GetControllerMode();
    info.sataMode = mode <= kLastSataMode ? mode : 0;
    info.currentSpeed = sata.GetCurrentLinkSpeed();
    info.maxSpeed = std::min<uint32_t>(sata.GetMaxLinkSpeed(), sata.GetPortMaxLinkSpeed());
}

void AddNvme(const IDINVMe& nvme, DeviceInfo& info) {
    if (const char* driver = nvme.GetControllerDescription()) info.nvmeDriver = driver;
    info.currentSpeed = nvme.GetCurLinkGen();
    info.maxSpeed = nvme.GetMaxLinkGen();
    const double width = nvme.GetCurLinkWidth();
    if (width > 0 && width <= UINT32_MAX) info.currentLinkWidth = static_cast<uint32_t>(width);
}

// A client may ask as often as it likes: the lines are counted for it (interfaces/log/logger.h).
void AddInterface(IDIM& disks, uint8_t index, DeviceInfo& info, const LogSite& site) {
    const int type = disks.GetIntfTypeOfDev(index);
    switch (type) {
        case kIntfTypeSata:
            if (const Owned<IDISata> sata{disks.GetNewDiskInfo_ExtSata(index)}) {
                AddSata(*sata, info);
            } else {
                LOG_REPEATABLE_AT(site, kLogError, L"SATA disk object not found");
            }
            break;
        case kIntfTypeNvme:
            if (const Owned<IDINVMe> nvme{disks.GetNewDiskInfo_ExtNVMe(index)}) {
                AddNvme(*nvme, info);
            } else {
                LOG_REPEATABLE_AT(site, kLogError, L"NVMe disk object not found");
            }
            break;
        case kIntfTypeUsb:
        case kIntfTypePortable:
            info.isUsb = true;
            if (const Owned<IDIUsb> usb{disks.GetNewDiskInfo_ExtUSB(index)}) {
                info.usbProtocol = usb->GetUsbProtocol();
                info.usbSpeed = usb->GetUsbSpeed();
            }
            break;
        default: LOG_REPEATABLE_AT(site, kLogError, L"Not sata or nvme"); return;
    }
    info.interfaceType = type;
}

}  // namespace

GlorvinFeatMsg Glorvin::_GetOneDiskInfo(uint8_t diskIndex, bool needUpdate) {
    GlorvinFeatMsg reply(Reply::DiskInfo);
    IDIM* disks = Disks();
    if (!disks) return reply;

    if (needUpdate) {
        if (const DiskClaim claim{*disks, diskIndex}) {
            claim->UpdateOneDiskInfo();
        } else {
            LOG_REFUSAL(L"Failed to claim disk no update[" << diskIndex << L"]");
        }
    }

    if (const Owned<IDIComm> common{disks->GetNewDiskInfo_Common(diskIndex)}) {
        AddIdentity(*common, reply.disk);
        for (const VolumeRecord& record : *common->GetVolumes()) {
            reply.disk.volumes.push_back(DescribeVolume(record, business_.get()));
        }
    } else {
        LOG_REFUSAL(L"Failed to get disk object [" << diskIndex << L"]");
    }

    if (const Owned<ISICommon> smart{disks->GetNewSmartInfo_Common(diskIndex)}) {
        AddSmart(*smart, reply.disk);
    } else {
        LOG_REFUSAL(L"smart disk object not found");
    }

    AddInterface(*disks, diskIndex, reply.disk, LOG_SITE);
    return reply;
}

}  // namespace ostrivan::drive_details
