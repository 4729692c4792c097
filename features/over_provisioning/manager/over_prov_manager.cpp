// The over-provisioning manager: gives each analysis a fresh worker, and lets no change through on a stale layout. Each
// set and clear, and each analysis that runs diskpart for the shrink limits, holds the disk's layout claim throughout,
// whichever manager of the process it runs on.
#include <algorithm>
#include <memory>
#include <optional>

#include "common/drive_layout.h"
#include "common/guard.h"
#include "features/over_provisioning/manager/gpt_partition_worker.h"
#include "features/over_provisioning/manager/layout_claim.h"
#include "features/over_provisioning/manager/mbr_partition_worker.h"
#include "platform/services.h"

namespace ostrivan::over_provisioning {
namespace {

constexpr wchar_t kCannotOpenDisk[] = L"GetDiskSize:  failed to create file handle with error code ";

class OverProvManager final : public Implements<IIstrel> {
public:
    void Release() override { delete this; }

    int AnalyzeVolume(int diskNumber, bool queryShrinkLimits) override;
    const std::vector<PartitionRecord>* GetPartitionList() override { return &partitions_; }
    int64_t GetDiskSize() override { return std::max<int64_t>(diskSize_, 0); }
    int64_t GetMaxOPSize() override { return worker_ ? worker_->LargestReserve() : 0; }
    int SetOP(int diskNumber, int64_t size) override;
    int ClearOP(int diskNumber) override;

private:
    int ChangeDisk(int diskNumber, const std::function<int(BasePartitionWorker&)>& change);
    void RereadPartitions();
    std::unique_ptr<BasePartitionWorker> CreateWorker() const;

    int _GetDiskSize();
    int _GetDiskPartitionType() const;
    int _CheckLayoutUnchanged();
    static int _CheckDiskServices();
    static DWORD _CheckandSetServiceStatus(const wchar_t* name);

    std::vector<PartitionRecord> partitions_;
    std::unique_ptr<BasePartitionWorker> worker_;
    int64_t diskSize_ = 0;
    int32_t diskNumber_ = 0;
};

int OverProvManager::AnalyzeVolume(int diskNumber, bool queryShrinkLimits) {
    return Guard(LOG_SITE, kNoResult, [&] {
        // Without the shrink limits it only reads the partition table, and so need not wait for a change to end.
        std::optional<LayoutClaim> claim;
        if (queryShrinkLimits) claim.emplace(diskNumber);
        diskNumber_ = diskNumber;
        LOG_INFO(L"AnalyzeVolume: Start");
        if (const int result = _GetDiskSize(); result != kSuccess) {
            LOG_ERROR(L"AnalyzeVolume: Failed to GetDiskSize.");
            return result;
        }
        LOG_INFO(L"AnalyzeVolume: GetDiskSize: done");

        worker_ = CreateWorker();
        if (!worker_) {
            LOG_ERROR(L"AnalyzeVolume: Unknown Disk Partition type found.");
            return kUnknownDiskStyle;
        }
        int result = worker_->AnalyzeVolume(_CheckDiskServices(), queryShrinkLimits);
        partitions_ = worker_->Partitions();
        if (result == kSuccess && _GetDiskSize() != kSuccess) result = kNoResult;
        LOG_INFO(L"AnalyzeVolume: End");
        return result;
    });
}

int OverProvManager::SetOP(int diskNumber, int64_t size) {
    const auto set = [&](BasePartitionWorker& worker) { return worker.SetOPSize(size); };
    return Guard(LOG_SITE, kNoResult, [&] { return ChangeDisk(diskNumber, set); });
}

int OverProvManager::ClearOP(int diskNumber) {
    const auto clear = [](BasePartitionWorker& worker) {
        if (!worker.Target()) return kNoTarget;
        return worker.Reserve() ? worker._Extend() : kExtendFailed;
    };
    return Guard(LOG_SITE, kNoResult, [&] { return ChangeDisk(diskNumber, clear); });
}

int OverProvManager::ChangeDisk(int diskNumber, const std::function<int(BasePartitionWorker&)>& change) {
    const LayoutClaim claim(diskNumber);
    diskNumber_ = diskNumber;
    int result = _CheckDiskServices();
    if (result == kSuccess) result = _CheckLayoutUnchanged();
    if (result != kSuccess) return result;

    result = change(*worker_);
    if (result == kSuccess) return AnalyzeVolume(diskNumber, true);
    RereadPartitions();
    return result;
}

// A change that has failed may have got halfway. The limits of the reserve still hold, so diskpart, which may be what
// hangs, is not asked again.
void OverProvManager::RereadPartitions() {
    const auto reader = CreateWorker();
    if (reader && reader->AnalyzeVolume(kSuccess, false) == kSuccess) partitions_ = reader->Partitions();
}

std::unique_ptr<BasePartitionWorker> OverProvManager::CreateWorker() const {
    switch (_GetDiskPartitionType()) {
        case PARTITION_STYLE_MBR: return std::make_unique<MBRPartitionWorker>(diskNumber_, diskSize_);
        case PARTITION_STYLE_GPT: return std::make_unique<GPTPartitionWorker>(diskNumber_, diskSize_);
        default: return nullptr;
    }
}

int OverProvManager::_GetDiskSize() {
    const platform::Device disk(platform::PhysicalDrivePath(diskNumber_), platform::kReadWrite);
    if (!disk) {
        LOG_ERROR(kCannotOpenDisk << GetLastError() << L" on disk " << diskNumber_);
        return kDiskOpenFailed;
    }
    GET_LENGTH_INFORMATION length{};
    if (!disk.Query(IOCTL_DISK_GET_LENGTH_INFO, length)) {
        LOG_ERROR(L"GetDiskSize:  failed to get disk info with error code " << GetLastError() << L" on disk "
                                                                            << diskNumber_);
        return kDiskQueryFailed;
    }
    diskSize_ = length.Length.QuadPart;
    return kSuccess;
}

// PARTITION_STYLE_MBR, PARTITION_STYLE_GPT or kUnknownDiskStyle.
int OverProvManager::_GetDiskPartitionType() const {
    const platform::Device disk(platform::PhysicalDrivePath(diskNumber_), GENERIC_READ);
    if (!disk) {
        LOG_ERROR(kCannotOpenDisk << GetLastError() << L" on disk " << diskNumber_);
        return kUnknownDiskStyle;
    }
    const auto layout = ReadDriveLayout(disk);
    if (!layout) {
        LOG_ERROR(L"GetDiskSize:  failed to create disk handle with error code " << GetLastError() << L" on disk "
                                                                                 << diskNumber_);
        return kUnknownDiskStyle;
    }
    if (layout->style == PARTITION_STYLE_GPT) return PARTITION_STYLE_GPT;
    if (layout->style == PARTITION_STYLE_MBR && !layout->entries.empty()) return PARTITION_STYLE_MBR;
    return kUnknownDiskStyle;
}

int OverProvManager::_CheckLayoutUnchanged() {
    const std::vector<PartitionRecord> known = partitions_;
    if (const int result = AnalyzeVolume(diskNumber_, true); result != kSuccess) return result;
    return partitions_ == known ? kSuccess : kLayoutChanged;
}

// diskpart works through the Virtual Disk Service, and shrinks a volume with the help of the defragmenter.
int OverProvManager::_CheckDiskServices() {
    constexpr std::pair<const wchar_t*, int> kNeeded[] = {{L"defragsvc", kDefragServiceDisabled},
                                                          {L"vds", kDiskServiceDisabled}};
    for (const auto& [name, whenDisabled] : kNeeded) {
        switch (_CheckandSetServiceStatus(name)) {
            case SERVICE_DISABLED: return whenDisabled;
            case ERROR_ACCESS_DENIED:
            case ERROR_INVALID_HANDLE:
            case ERROR_INSUFFICIENT_BUFFER: return kServiceQueryFailed;
            default: break;
        }
    }
    return kSuccess;
}

// The start type, or the error of its query; 0 when the service cannot be opened. Despite its name it sets nothing.
DWORD OverProvManager::_CheckandSetServiceStatus(const wchar_t* name) {
    platform::IServices& services = platform::Services();
    const platform::ServiceHandle manager(services.OpenManager(SC_MANAGER_ALL_ACCESS));
    if (!manager) {
        LOG_ERROR(L"CheckandSetServiceStatus: OpenSCManager failed with error code: " << GetLastError());
        return 0;
    }
    const platform::ServiceHandle service(services.Open(manager.get(), name, SERVICE_ALL_ACCESS));
    if (!service) {
        LOG_ERROR(L"CheckandSetServiceStatus: OpenService failed with error code: " << GetLastError());
        return 0;
    }
    if (const auto startType = services.QueryStartType(service.get())) return *startType;
    const DWORD error = GetLastError();
    LOG_ERROR(L"CheckandSetServiceStatus: QueryServiceConfig failed with error: " << error);
    return error;
}

}  // namespace
}  // namespace ostrivan::over_provisioning

namespace ostrivan {

int GetNewIstrel(IIstrel** out) {
    const auto create = [&] { *out = new over_provisioning::OverProvManager; };
    if (Guard(LOG_SITE, create, kBracketedTight.At(kLogCritical))) return kSuccess;
    LOG_CRITICAL(L"Unknown error");
    return over_provisioning::kNoResult;
}

}  // namespace ostrivan
