// Builds the record that every disk has: identity, size, what its model name tells, and its volumes.
#include <algorithm>
#include <functional>
#include <set>
#include <span>

#include "common/guard.h"
#include "common/pattern.h"
#include "common/product_data.h"
#include "common/user_process.h"
#include "service/disk_info/manager/disk_info_manager.h"
#include "service/disk_info/manager/portable_drive.h"

namespace ostrivan {
namespace {

const char* Or(const char* text, const char* fallback) {
    return text ? text : fallback;
}

std::string Or(const std::string& text, const char* fallback) {
    return text.empty() ? fallback : text;
}

void FillIdentity(DiskInfoCommon& record, IKivDevInfo& info, const PortableTexts& portable) {
    record.modelName = Or(portable.model, Or(info.GetModelName(), "UNKNOWN DRIVE"));
    record.serialNumber = Or(portable.serial, Or(info.GetSerialNumber(), "INVALID SERIAL NUMBER"));
    record.firmwareVersion = Or(portable.firmware, Or(info.GetFirmwareRevision(), "N/A"));
    record.bufferIdText = Or(info.GetBufferCode(), "00000000");
    record.vendorText = Or(info.GetVendorName(), "N/A");
    record.manufacturer = Or(info.GetModelFamily(), "UNKNOWN");
    record.totalSectors = info.GetTotalSectors();
    record.sectorSize = info.GetLogicalSectorSize();
    record.solidState = info.IsSolidState();
}

void FillMemoryBuffer(DiskInfoCommon& record, IKivDevInfo& info) {
    record.hmbEnabled = info.IsHMBEnabled();
    if (!info.IsHMBSupported()) return;
    const bool systemServesIt = MPSystemImpWin32::IsWindowsVersion10RS2OrGreater();
    record.hmbOnOlderSystem = !systemServesIt;
    record.hmbTurnedOff = systemServesIt && !record.hmbEnabled;
}

// The name alone does not make a portable drive: the drive must answer as one.
void FillPortable(DiskInfoCommon& record, IKivDevInfo& info, IKivManager* storage, IKivDevIndex& device) {
    const auto isItsName = [&](const char* name) { return record.modelName.starts_with(name); };
    if (std::ranges::none_of(product::kPortableModels, isItsName)) return;

    record.bridgeVersion = Or(info.GetBBVersion(), "");
    if (const auto drive = OpenPortableDrive(storage, device)) {
        record.portable = true;
        record.portableImageVersion = static_cast<int32_t>(drive->GetImageVersion());
    }
}

// A volume with several extents on the disk has a record for each, but counts once.
uint64_t UsedSpace(const std::vector<VolumeRecord>& volumes) {
    std::set<std::wstring> counted;
    uint64_t used = 0;
    for (const VolumeRecord& volume : volumes) {
        if (volume.scanStatus != VolumeScanStatus::SizeKnown || !counted.insert(volume.driveLetter).second) continue;
        used += volume.totalBytes - std::min(volume.totalBytes, volume.freeBytes);
    }
    return used;
}

bool MatchesAny(std::span<const char* const> patterns, const std::string& model, const LogSite& site) {
    const auto matches = [&](const char* pattern) { return MatchesWhole(pattern, model); };
    return Guard(site, false, [&] { return std::ranges::any_of(patterns, matches); });
}

// Behind a driver that hides it, an NVMe drive passes for a SCSI drive or for none that we know.
bool MayBeNvme(KivDevType type) {
    return type == KivDevType::Unknown || type == KivDevType::NVMe || type == KivDevType::Scsi;
}

}  // namespace

bool DiskInfoManager::_CheckIsModelNameVelmoraCandidate(const std::string& model) {
    return MatchesAny(product::kMakerModelPatterns, model, LOG_SITE);
}

bool DiskInfoManager::_CheckIsModelNameVelmoraNVMeCandidateWithSC(const std::string& model, KivDevType type) {
    return MayBeNvme(type) && MatchesAny(product::kTranslatedNvmeModelPatterns, model, LOG_SITE);
}

bool DiskInfoManager::_CheckIsModelNameVelmoraNVMeDriverSupported(const std::string& model, KivDevType type) {
    return MayBeNvme(type) && MatchesAny(product::kNvmeDriverModelPatterns, model, LOG_SITE);
}

void DiskInfoManager::_FillDiskInfoComm(IKivDevInfo& info, int disk, IKivDevIndex& device, const Sources& sources,
                                        const PortableTexts& portable, bool tcgLocked) {
    DiskInfoCommon record(disk);
    FillIdentity(record, info, portable);
    record.physicalDriveNumber = device.GetPhyDriveNum();
    record.makerOemModel = record.modelName.starts_with(product::kOemModelPrefix);
    record.makerCandidate = _CheckIsModelNameVelmoraCandidate(record.modelName);
    record.makerNvmeCandidate = _CheckIsModelNameVelmoraNVMeCandidateWithSC(record.modelName, device.GetType());
    record.makerNvmeDriverSupported = _CheckIsModelNameVelmoraNVMeDriverSupported(record.modelName, device.GetType());
    FillMemoryBuffer(record, info);
    record.tcgLocked = tcgLocked;
    if (ISysInfoManager* systemInfo = systemInfo_) {
        record.systemInfoFlag = systemInfo->GetSystemInfoFlag();
    } else {
        LOG_ERROR(L"SIM not found");
    }
    FillPortable(record, info, sources.storage, device);

    {
        // Held until the record is stored, so that space freed meanwhile is not lost.
        const auto table = volumes_.Lock();
        const auto entry = table->find(static_cast<uint32_t>(record.physicalDriveNumber));
        if (entry != table->end()) record.layout = entry->second;
        record.usedSpace = UsedSpace(record.layout.volumes);
        WriteUnlessRescanned(sources, [&] { common_.Store(record, std::mem_fn(&DiskInfoCommon::KeepCallerValues)); });
    }
    LOG_INFO(L"[DISK " << disk << L"] " << record.modelName << L", " << record.serialNumber << L", "
                       << record.firmwareVersion << L", PHYSICALDRIVE " << record.physicalDriveNumber);
}

}  // namespace ostrivan
