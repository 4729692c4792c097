// Asks one drive who it is and whether it is locked, and hands that to the common fill and to the fill for its bus.
#include "common/ata_identify.h"
#include "common/command_objects.h"
#include "interfaces/storage/security_checks.h"
#include "service/disk_info/manager/disk_info_manager.h"
#include "service/disk_info/manager/portable_drive.h"

namespace ostrivan {
namespace {

constexpr const char* kFillFunction = "DiskInfoManager::_FillOneDiskInfo";

void LogFailure(const wchar_t* text, int disk) {
    LOG_AT(LOG_SITE_AS(kFillFunction), kLogError, text << L" [" << disk << L"]");
}

// Such a drive's controller identifies itself as the bare NVMe drive inside.
PortableTexts ReadPortableTexts(IKivManager* storage, IKivDevIndex& device) {
    if (device.GetType() != KivDevType::NVMe) return {};
    const auto drive = OpenPortableDrive(storage, device);
    if (!drive) return {};
    return {
        .model = drive->GetModelName(), .serial = drive->GetSerialNumber(), .firmware = drive->GetFirmwareVersion()};
}

bool IsTcgCapable(IKivManager* storage, IKivDevIndex& device, int disk) {
    if (device.GetType() == KivDevType::NVMe) return true;
    const auto identify = CreateCommandObject<IKivDevIdentifyBuffer>(storage, &device);
    if (!identify) {
        LogFailure(L"Failed to get dev object", disk);
        return false;
    }
    const uint8_t* data = identify->GetBuffer();
    if (!data || identify->Execute() != kSuccess) {
        LogFailure(L"Failed to get information", disk);
        return false;
    }
    return AnnouncesTrustedComputing(ByteView(data, kAtaIdentifySize));
}

bool IsTcgLocked(IKivManager* storage, IKivDevIndex& device, int disk) {
    const auto check = CreateCommandObject<IKivTcgCheck>(storage, &device);
    if (!check) {
        LogFailure(L"Failed to create object", disk);
        return false;
    }
    Owned<IKivTcgCheck::__ITCGStatus> status;
    const int result = check->GetTCGStatus(Out(status));
    if (result != kSuccess || !status) {
        LogFailure(L"Failed to get TCG status", disk);
        return false;
    }
    return status->IsTcgLocked();
}

int InterfaceTypeOf(KivDevType type) {
    switch (type) {
        case KivDevType::Ata: return kIntfTypeSata;
        case KivDevType::NVMe: return kIntfTypeNvme;
        case KivDevType::Usb: return kIntfTypeUsb;
        case KivDevType::Portable: return kIntfTypePortable;
        default: return kIntfTypeNone;
    }
}

}  // namespace

void DiskInfoManager::_FillOneDiskInfo(int disk, const Sources& sources) {
    IKivDevIndex* device = DeviceAt(sources.devices, static_cast<uint32_t>(disk));
    if (!device) {
        LOG_ERROR(L"Failed to get devIndex, idx: " << disk);
        return;
    }
    const auto info = CreateCommandObject<IKivDevInfo>(sources.storage, device);
    if (!info) {
        LOG_ERROR(L"KivM CreateObj Failed with error code[" << info.result << L"]");
        return;
    }
    if (const int result = info->Execute(); result != kSuccess) {
        LOG_ERROR(L"Kiv DiskInfo Execute Failed with error code[" << result << L"]");
        return;
    }

    const PortableTexts portable = ReadPortableTexts(sources.storage, *device);
    const bool tcgLocked = IsTcgCapable(sources.storage, *device, disk) && IsTcgLocked(sources.storage, *device, disk);
    _FillDiskInfoComm(*info, disk, *device, sources, portable, tcgLocked);
    LOG_INFO(L"[DISK " << disk << L"] " << device->GetPath());

    const int interfaceType = InterfaceTypeOf(device->GetType());
    WriteUnlessRescanned(sources, [&] { (*interfaceTypes_.Lock())[disk] = {interfaceType}; });
    switch (interfaceType) {
        case kIntfTypeSata: return _FillDiskInfoSata(*info, disk, device->GetPhyDriveNum(), sources);
        case kIntfTypeNvme: return _FillDiskInfoNVMe(disk, device->GetPath(), sources);
        case kIntfTypeUsb:
        case kIntfTypePortable: return _FillDiskInfoUSB(disk, device->GetPhyDriveNum(), sources);
        default: LOG_ERROR(L"Unknown Interface Type - cannot fill extended disk info for disk[" << disk << L"]");
    }
}

}  // namespace ostrivan
