#include "service/ui_manager/inventory.h"

#include <algorithm>

#include "common/product_data.h"
#include "common/scan_lock.h"
#include "common/text.h"
#include "interfaces/disk_info/disk_info_manager.h"

namespace ostrivan {
namespace {

void SetDiskValues(IDIM& disks, const KnownDrive& drive) {
    const int index = static_cast<int>(drive.diskIndex);
    const SSDUpdateInfo& offer = drive.offer;
    disks.SetMarked(index, drive.maker);
    disks.SetDiskNote(index, drive.authenticated, nullptr);
    // Limits of 0 would make every drive too hot.
    disks.SetValuePair(index, offer.warnTemp ? offer.warnTemp : product::kHighTemperature,
                       offer.criticalTemp ? offer.criticalTemp : product::kTooHighTemperature);
    const uint64_t countAndRange =
        uint64_t{static_cast<uint32_t>(offer.sandboxSize)} << 32 | static_cast<uint32_t>(offer.measureCount);
    disks.SetValueBlock(index, offer.srChunkSize, offer.srQueueDepth, offer.srThreadCount, offer.swChunkSize,
                        offer.swQueueDepth, offer.swThreadCount, offer.rrChunkSize, offer.rrQueueDepth,
                        offer.rrThreadCount, offer.rwChunkSize, offer.rwQueueDepth, offer.rwThreadCount, countAndRange);
}

}  // namespace

int Inventory::Scan() {
    const ScanLock lock;
    const int result = featureManager_.Scan();
    std::vector<KnownDrive> drives = ListDrives();
    TellFeatures(AsKnownBefore(drives));  // the scan has wiped the values, and the server may take its time

    board_.Set(&ServiceStatus::contact, server_.AskForOffers(*featureManager_.GetCommonObjs(), drives));
    board_.Set(&ServiceStatus::server, server_.ReadOffers(drives));
    Authenticate(drives);
    TellFeatures(drives);

    if (IVM* versions = server_.VersionManager()) reports_.Settle(*versions, drives);
    board_.Set(&ServiceStatus::drives, drives);
    return result;
}

void Inventory::ReviewOffers() {
    server_.ReviewModules();
    std::vector<KnownDrive> drives = board_.Read().drives;
    board_.Set(&ServiceStatus::server, server_.ReadOffers(drives));
    board_.Set(&ServiceStatus::drives, drives);
}

std::vector<KnownDrive> Inventory::ListDrives() const {
    std::vector<KnownDrive> drives;
    IDIM* disks = featureManager_.GetCommonObjs()->GetDIM();
    for (int index = 0; disks && index < disks->GetDiskCount(); ++index) {
        const Owned<IDIComm> disk(disks->GetNewDiskInfo_Common(index));
        if (!disk) continue;
        const Owned<ISICommon> smart(disks->GetNewSmartInfo_Common(index));
        drives.push_back({
            .diskIndex = static_cast<uint32_t>(index),
            .model = disk->GetModelName(),
            .serialNumber = Trim(disk->GetSerialNumber()),  // NVMe drives pad these two
            .firmware = Trim(disk->GetFirmwareVersion()),
            .powerCycles = smart ? static_cast<uint32_t>(smart->GetPowerCycleCount()) : 0,
            .portable = disk->IsPortable(),
            .maker = disk->IsMakerCandidate() || disk->IsPortable(),
        });
    }
    return drives;
}

std::vector<KnownDrive> Inventory::AsKnownBefore(std::vector<KnownDrive> drives) const {
    const std::vector<KnownDrive> known = board_.Read().drives;
    for (KnownDrive& drive : drives) {
        const auto before = std::ranges::find_if(known, [&](const auto& other) { return other.IsSameDrive(drive); });
        if (before == known.end()) continue;
        drive.maker = before->maker;
        drive.authenticated = before->authenticated;
        drive.offer = before->offer;
    }
    return drives;
}

// Only the maker's drives get the vendor's commands. The version manager's record needs all its checks before its
// stores.
void Inventory::Authenticate(std::vector<KnownDrive>& drives) const {
    IVM* record = server_.VersionManager();
    std::vector<KnownDrive*> unproven;
    for (KnownDrive& drive : drives) {
        if (!drive.maker || drive.portable) continue;
        drive.authenticated =
            record && record->CheckAuthenticationFromConfigFile(drive.serialNumber.c_str(), drive.firmware.c_str());
        if (!drive.authenticated) unproven.push_back(&drive);
    }
    for (KnownDrive* drive : unproven) {
        drive->authenticated = featureManager_.Authenticate(drive->diskIndex);
        if (drive->authenticated && record)
            record->SetAuthenticationInfo(drive->serialNumber.c_str(), drive->firmware.c_str());
    }
}

void Inventory::TellFeatures(const std::vector<KnownDrive>& drives) const {
    IDIM* disks = featureManager_.GetCommonObjs()->GetDIM();
    if (!disks) return;
    std::vector<uint32_t> shown;
    for (const KnownDrive& drive : drives) {
        SetDiskValues(*disks, drive);
        shown.push_back(drive.diskIndex);
    }
    // Features read the list without the scan mutex, and should not catch it half filled for nothing.
    if (shown == disks->GetDiskIndexList()) return;
    disks->ClearDiskIndexList();
    for (const uint32_t index : shown) disks->PushDiskIndex(index);
}

}  // namespace ostrivan
