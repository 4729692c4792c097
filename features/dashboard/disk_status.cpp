// The drives as they are now: the list of all, and one drive's health and SMART table.
#include <algorithm>

#include "common/disk_claim.h"
#include "features/dashboard/pallux.h"

namespace ostrivan {
namespace {

HealthStatus StatusOf(int32_t healthState) {
    switch (healthState) {
        case kHealthStateGood: return HealthStatus::kGood;
        case kHealthStateWarning: return HealthStatus::kWarning;
        case kHealthStateBad: return HealthStatus::kBad;
        default: return HealthStatus::kUnknown;
    }
}

Owned<ISICommon> StoredSmart(const LogSite& site, IDIM& disks, uint8_t disk) {
    Owned<ISICommon> smart(disks.GetNewSmartInfo_Common(disk));
    if (!smart) LOG_AT(site, kLogError, L"smart disk object not found");
    return smart;
}

// The manager's result, or 0 when the disk cannot be claimed.
int RefreshSmart(const LogSite& site, IDIM& disks, uint8_t disk) {
    const DiskClaim claim(disks, disk);
    if (claim) return claim->UpdateSMARTInfo();
    LOG_AT(site, kLogError, L"Failed to claim disk no update[" << disk << L"]");
    return 0;
}

bool RefreshAll(IDIM& disks) {
    IDIMOwningAllDev* all = nullptr;
    if (disks.LockAllDev(&all) != kSuccess) return false;
    const ScopeExit unlock([&] { disks.UnlockAllDev(); });
    all->UpdateDiskInfoHome();
    return true;
}

void AddCommonInfo(BASIC_DEVICE_INFO_LIST& record, const IDIComm& info) {
    record.model = info.GetModelName();
    record.physicalNumber = info.GetPhysicalDriveNumber();
    record.isSsd = info.IsSolidState();
    record.isUsb = info.HasRemovableVolume();
    record.isCandidate = info.IsMakerCandidate();
    record.isNvmeCandidate = info.IsMakerNVMeCandidate();
    record.isOem = info.IsMakerOemModel();
    record.totalSpace = info.GetCapacity();
    record.usedSpace = info.GetUsedSpace();
    // A spanned volume counts whole on each of its disks, so more can be used than a disk holds.
    record.freeSpace = record.totalSpace - std::min(record.usedSpace, record.totalSpace);
    record.volumeCount = info.GetVolumeCount();
}

void AddHealth(BASIC_DEVICE_INFO_LIST& record, const ISICommon& smart) {
    constexpr double kTebibyte = 0x1p40;
    record.tebibytesWritten = static_cast<double>(smart.GetBytesWritten()) / kTebibyte;
    record.temperature = static_cast<uint16_t>(smart.GetTemperature());
    record.health = StatusOf(smart.GetHealthState());
}

SMART_DEVICE_INFO_LIST TableOf(const ISICommon& smart) {
    const auto text = [](const char* maybe) { return maybe ? maybe : ""; };
    SMART_DEVICE_INFO_LIST table{.rowCount = smart.GetRowCount(), .columnCount = smart.GetColumnCount()};
    table.rows.resize(table.rowCount);
    for (uint8_t column = 0; column < table.columnCount; ++column) {
        table.headers.emplace_back(text(smart.GetColumnTitle(column)));
        for (uint8_t row = 0; row < table.rowCount; ++row) {
            table.rows[row].emplace_back(text(smart.GetCell(row, column)));
        }
    }
    return table;
}

}  // namespace

std::string Pallux::_GetBasicDiskInfo(bool refresh) {
    PalluxFeatMsg reply(HomeReply::kBasicInfo);
    if (IDIM* disks = Disks()) {
        if (refresh && !RefreshAll(*disks)) LOG_ERROR(L"Failed to claim disk no update");
        for (const uint32_t disk : disks->GetDiskIndexList()) {
            reply.disks.push_back(DescribeDisk(*disks, static_cast<uint8_t>(disk)));
        }
    }
    return reply.GetText();
}

// What cannot be read keeps its default: the disk is listed all the same.
BASIC_DEVICE_INFO_LIST Pallux::DescribeDisk(IDIM& disks, uint8_t disk) {
    const LogSite site = LOG_SITE_AS("Pallux::_GetBasicDiskInfo");
    BASIC_DEVICE_INFO_LIST record{.disk = disk};
    if (const Owned<IDIComm> info{disks.GetNewDiskInfo_Common(disk)}) {
        AddCommonInfo(record, *info);
        if (info->IsPortable() && pssdManager_) AddPortableState(record);
    } else {
        LOG_AT(site, kLogError, L"Failed to get disk object [" << disk << L"]");
    }

    if (const auto smart = StoredSmart(site, disks, disk)) AddHealth(record, *smart);

    const int type = disks.GetIntfTypeOfDev(disk);
    if (type >= kIntfTypeSata && type <= kIntfTypePortable) {
        record.interfaceType = type;
        record.isUsb |= type == kIntfTypeUsb || type == kIntfTypePortable;
    } else {
        LOG_AT(site, kLogError, L"Not sata, nvme nor usb");
    }
    return record;
}

void Pallux::AddPortableState(BASIC_DEVICE_INFO_LIST& record) {
    constexpr uint8_t kModeNotRead = 5;
    PSSDState state{.Mode = kModeNotRead};
    bool anyFingerprint = false;
    pssdManager_->SetCommonObjs(CommonObjs()->GetKivManager(), CommonObjs()->GetDevIndexList());
    if (const int result = pssdManager_->GetState(record.disk, &state, &anyFingerprint); result != kSuccess) {
        LOG_AT(LOG_SITE_AS("Pallux::_GetBasicDiskInfo"), kLogError, L"Failed to get state of pssd, ret: " << result);
        return;
    }
    record.isPortable = true;
    record.portableMode = state.Mode;
    record.fingerprintAvailable = anyFingerprint;
    record.fingerprintSupported = !state.Fingerprints.empty();
    record.masterUserName = state.MasterUserName;
}

// Falls back on the last reading when the drive does not answer.
std::string Pallux::_GetHealthTemperature(uint8_t disk) {
    PalluxFeatMsg reply(HomeReply::kHealthTemperature);
    BASIC_DEVICE_INFO_LIST& record = reply.disks.emplace_back();
    record.disk = disk;
    if (IDIM* disks = Disks()) {
        RefreshSmart(LOG_SITE, *disks, disk);
        if (const auto smart = StoredSmart(LOG_SITE, *disks, disk)) AddHealth(record, *smart);
    }
    return reply.GetText();
}

std::string Pallux::_GetSMARTDiskInfo(uint8_t disk) {
    IDIM* disks = Disks();
    if (!disks) return PalluxFeatMsg(HomeReply::kError).GetText();

    PalluxFeatMsg reply(HomeReply::kSmartInfo, disk);
    if (const int code = RefreshSmart(LOG_SITE, *disks, disk); code != kSuccess) {
        LOG_ERROR(L"SMART Failed with error code[" << code << L"]");
    } else if (const auto smart = StoredSmart(LOG_SITE, *disks, disk)) {
        reply.smart = TableOf(*smart);
    }
    return reply.GetText();
}

}  // namespace ostrivan
