// What the diagnosis screen shows about a disk: which diagnoses it allows, and what earlier ones found.
#include <algorithm>
#include <charconv>

#include "common/product_data.h"
#include "common/text.h"
#include "features/diagnosis/module/yelvan.h"

namespace ostrivan {
namespace {

constexpr std::pair<uint32_t, uint32_t> kOldestSupportedDriver{3, 3};

// 0 when the text does not begin with one.
uint32_t LeadingNumber(std::string_view text) {
    uint32_t number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
}

bool IsDriverRecent(const char* version) {
    const std::vector<std::string> fields = Split(version ? version : "", '.');
    return fields.size() > 2 && std::pair(LeadingNumber(fields[0]), LeadingNumber(fields[1])) >= kOldestSupportedDriver;
}

bool _IsInboxDriverSupportedModel(const std::string& model) {
    const std::string name = ToLower(model);
    return std::ranges::any_of(product::kInboxDriverModelFragments,
                               [&](const char* fragment) { return Contains(name, fragment); });
}

DriverSupport DriverSupportOf(const IDINVMe* nvme, const std::string& model) {
    if (!nvme) return DriverSupport::kUndecided;
    const char* driver = nvme->GetControllerDescription();
    if (driver && Contains(driver, product::kMakerDriverWord)) {
        return IsDriverRecent(nvme->GetSecondText()) ? DriverSupport::kSupported : DriverSupport::kDriverTooOld;
    }
    return _IsInboxDriverSupportedModel(model) ? DriverSupport::kSupported : DriverSupport::kUndecided;
}

// Looks no further than the first volume that has room for the integrity check.
void DescribeVolumes(const std::vector<VolumeRecord>& volumes, DIS_DISK_INFO& info) {
    size_t locked = 0;
    for (const VolumeRecord& volume : volumes) {
        if (volume.encryptionStatus == EncryptionStatus::Unknown) ++locked;
        if (volume.fileSystem != L"NTFS") continue;
        info.hasNtfsVolume = true;
        info.hasEnoughSpace = volume.freeBytes >= kIntegrityFileBytes;
        if (info.hasEnoughSpace) break;
    }
    info.areAllVolumesLocked = !volumes.empty() && locked == volumes.size();
}

}  // namespace

Yelvan::Reply Yelvan::_ReqDiskInfo(uint32_t disk) {
    YelvanFeatMsg reply{.kind = DISResponse::kDiskInfo};
    IDIM* diskInfo = Disks();
    if (!diskInfo) return reply;
    const Owned<IDIComm> record = NewDiskRecord(disk);
    if (!record || !diagnosisManager_) return std::nullopt;

    const auto index = static_cast<int32_t>(disk);
    DIS_DISK_INFO& info = reply.diskInfo;
    info.disk = disk;
    info.model = record->GetModelName();
    info.capacity = record->GetCapacity();

    info.readScanExecuted = readScanExecuted_.Get(index);
    if (info.readScanExecuted) info.readScanErrors = ErrorsOf(RunKind::kReadScan, disk);
    info.integrityCheckExecuted = integrityCheckExecuted_.Get(index);
    if (info.integrityCheckExecuted) info.integrityCheckErrors = ErrorsOf(RunKind::kIntegrityCheck, disk);

    const int interfaceType = diskInfo->GetIntfTypeOfDev(index);
    if (interfaceType >= kIntfTypeSata && interfaceType <= kIntfTypeUsb) info.interfaceType = interfaceType;
    if (interfaceType == kIntfTypeNvme) {
        const Owned<IDINVMe> nvme(diskInfo->GetNewDiskInfo_ExtNVMe(index));
        info.driverSupport = DriverSupportOf(nvme.get(), info.model);
    }

    SelectDisk(*factsManager_, disk);
    info.isLocked = factsManager_->RetrieveDiskInfo() && factsManager_->IsDiskLocked();
    if (!info.isLocked) DescribeVolumes(*record->GetVolumes(), info);
    factsManager_->GetSelfTestExpTime(index, &info.shortTestSeconds, &info.extendedTestSeconds);
    info.selfTestLog = SelfTestLogOf(*factsManager_, disk);
    return reply;
}

}  // namespace ostrivan
