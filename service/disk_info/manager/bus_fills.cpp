// Builds the record for a disk's bus. Without a system-information manager it is stored as it starts out.
#include "common/text.h"
#include "service/disk_info/manager/disk_info_manager.h"

namespace ostrivan {
namespace {

const char* AtaStandardText(int32_t majorVersion) {
    switch (majorVersion) {
        case 4: return "ATA/ATAPI-4";
        case 5: return "ATA/ATAPI-5";
        case 6: return "ATA/ATAPI-6";
        case 7: return "ATA/ATAPI-7";
        case 8: return "ATA8-ACS";
        default: return "";
    }
}

// Our own driver and the one that comes with Windows show an NVMe drive as it is.
bool IsNativeNvmeDriver(const std::string& controllerDescription) {
    return Contains(controllerDescription, "Velmora") || Contains(controllerDescription, "Standard");
}

}  // namespace

void DiskInfoManager::_FillDiskInfoSata(IKivDevInfo& info, int disk, int physicalDriveNumber, const Sources& sources) {
    DiskInfoSATA record(disk);
    if (ISysInfoManager* systemInfo = systemInfo_) {
        systemInfo->GetSataPortInfo(physicalDriveNumber, &record.controllerMode, &record.portMaxLinkSpeed);
        record.currentLinkSpeed = info.GetCurrentLinkSpeed();
        record.maxLinkSpeed = info.GetMaxLinkSpeed();
        record.securityLocked = info.IsSecurityLocked();
        record.multiSector = info.GetMultiSectorCount();
        record.worldWideName = info.GetWWN();
        record.trimSupported = info.IsTrimSupported();
        record.ataStandard = AtaStandardText(info.GetATAMajorVersion());
    } else {
        LOG_ERROR(L"SIM not found");
    }
    WriteUnlessRescanned(sources, [&] { sata_.Store(std::move(record)); });
}

void DiskInfoManager::_FillDiskInfoNVMe(int disk, const char* devicePath, const Sources& sources) {
    DiskInfoNVMe record(disk);
    if (ISysInfoManager* systemInfo = systemInfo_) {
        systemInfo->GetNVMeInfo(devicePath ? devicePath : "", &record.link);
        if (IsNativeNvmeDriver(record.link.controllerDescription)) {
            const auto clearCandidate = [](DiskInfoCommon& common) { common.makerNvmeCandidate = false; };
            WriteUnlessRescanned(sources, [&] { common_.With(disk, clearCandidate); });
        }
    } else {
        LOG_ERROR(L"SIM not found");
    }
    WriteUnlessRescanned(sources, [&] { nvme_.Store(std::move(record)); });
}

void DiskInfoManager::_FillDiskInfoUSB(int disk, int physicalDriveNumber, const Sources& sources) {
    DiskInfoUSB record(disk);
    if (ISysInfoManager* systemInfo = systemInfo_) {
        uint16_t protocol = 0;
        uint8_t speed = 0;
        systemInfo->GetUsbInfo(physicalDriveNumber, &protocol, &speed);
        record.protocol = protocol;
        record.speed = speed;
    } else {
        LOG_ERROR(L"SIM not found");
    }
    WriteUnlessRescanned(sources, [&] { usb_.Store(std::move(record)); });
}

}  // namespace ostrivan
