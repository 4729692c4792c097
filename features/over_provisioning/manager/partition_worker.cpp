// The analysis: which partition is the target, and between which sizes it can be resized.
#include "features/over_provisioning/manager/partition_worker.h"

#include <algorithm>

#include "common/drive_layout.h"
#include "common/text.h"

namespace ostrivan::over_provisioning {
namespace {

constexpr int64_t kSmallestRawPartition = 10'737'419;  // a hundredth of a GiB
constexpr int64_t kGptEndMargin = 1'404'344;           // kept clear of the backup table at the end of a GPT disk

// Passes a step's result on, and logs a failure in the name of the analysis.
int Checked(const wchar_t* step, int result) {
    if (result != kSuccess) {
        LOG_AT(LOG_SITE_AS("BasePartitionWorker::AnalyzeVolume"), kLogError,
               L"AnalyzeVolume: Failed to " << step << L".");
    }
    return result;
}

bool CanBeResized(const PartitionRecord& record) {
    return record.type == PartitionType::kNtfs || record.type == PartitionType::kRaw;
}

// A partition cannot grow across the boundary of the extended partition, nor past what an MBR table can address.
bool CanGrowInto(const PartitionRecord& partition, const PartitionRecord& next) {
    const PartitionType freeType = partition.isExtended ? PartitionType::kFree : PartitionType::kUnallocated;
    return next.type == freeType && !next.beyondMbrLimit;
}

}  // namespace

int BasePartitionWorker::AnalyzeVolume(int serviceStatus, bool queryShrinkLimits) {
    int result = FindTarget();
    if (result != kSuccess) return result;

    if (_IsRawPartition()) {
        minNewPartitionSize_ = targetVolumeLength_ >= kSmallestRawPartition ? kSmallestRawPartition : 0;
    } else {
        if (serviceStatus != kSuccess) return serviceStatus;
        result = Checked(L"CheckForNTFSPartition", _CheckForNTFSPartition());
        if (result == kSuccess && queryShrinkLimits) {
            result = Checked(L"FindMinNewPartitionSize", _FindMinNewPartitionSize());
        }
    }
    if (result != kSuccess || !queryShrinkLimits) return result;
    return Checked(L"FindMaxNewPartitionSize", _FindMaxNewPartitionSize());
}

const PartitionRecord* BasePartitionWorker::Target() const {
    const auto found = std::ranges::find(partitions_, 1, &PartitionRecord::isTarget);
    return found == partitions_.end() ? nullptr : &*found;
}

const PartitionRecord* BasePartitionWorker::Reserve() const {
    const PartitionRecord* target = Target();
    if (!target || target == &partitions_.back()) return nullptr;
    const PartitionRecord* next = target + 1;
    return next->isTarget ? next : nullptr;
}

int64_t BasePartitionWorker::LargestReserve() const {
    return std::max<int64_t>(maxNewPartitionSize_ - minNewPartitionSize_, 0);
}

int BasePartitionWorker::FindTarget() {
    int result = Checked(L"GetDriveLayout", _GetDriveLayout());
    if (result == kSuccess) result = Checked(L"FillDiskLayoutVector", _FillDiskLayoutVector());
    if (result == kSuccess) result = Checked(L"FillDriveLabelAndPath", _FillDriveLabelAndPath());
    if (result != kSuccess) return result;

    _FindTargetRegion();
    if (!Target()) {
        LOG_AT(LOG_SITE_AS("BasePartitionWorker::AnalyzeVolume"), kLogError, L"AnalyzeVolume: No target partition.");
        return kNoTarget;
    }
    return Checked(L"GetVolumeExtents", _GetVolumeExtents());
}

void BasePartitionWorker::_FindTargetRegion() {
    const auto target = std::find_if(partitions_.rbegin(), partitions_.rend(), CanBeResized);
    if (target == partitions_.rend()) return;
    target->isTarget = 1;

    const auto next = target.base();
    if (next != partitions_.end() && CanGrowInto(*target, *next)) next->isTarget = 1;
}

platform::Device BasePartitionWorker::_OpenTargetVolume() const {
    const PartitionRecord* target = Target();
    return target ? platform::Device(target->volumeGuidPath, platform::kReadWrite) : platform::Device();
}

// A path that holds a drive letter is cut down to that drive's root.
std::wstring BasePartitionWorker::TargetRoot() const {
    const std::wstring& path = Target()->volumeGuidPath;
    const size_t colon = path.find(L':');
    return path.substr(colon != path.npos && colon > 0 ? colon - 1 : 0) + L'\\';
}

int BasePartitionWorker::_GetVolumeExtents() {
    const platform::Device volume = _OpenTargetVolume();
    if (!volume) return kVolumeOpenFailed;

    VOLUME_DISK_EXTENTS extents{};
    static_assert(sizeof extents == 32);
    if (!volume.Query(IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS, extents)) {
        LOG_ERROR(L"GetVolumeExtents: failed to get volume extents with error code " << GetLastError());
        return kVolumeQueryFailed;
    }
    if (extents.NumberOfDiskExtents != 1) {
        LOG_ERROR(L"GetVolumeExtents: Basic volume error");
        return kVolumeQueryFailed;
    }
    targetVolumeLength_ = extents.Extents[0].ExtentLength.QuadPart;
    return kSuccess;
}

bool BasePartitionWorker::_IsRawPartition() const {
    const platform::Device volume = _OpenTargetVolume();
    if (!volume) return false;

    STORAGE_DEVICE_NUMBER device{};
    if (!volume.Query(IOCTL_STORAGE_GET_DEVICE_NUMBER, device)) {
        LOG_ERROR(L"IsRawPartition: failed to create volume handle with error code " << GetLastError());
        return false;
    }
    const auto record =
        std::ranges::find(partitions_, static_cast<int32_t>(device.PartitionNumber), &PartitionRecord::partitionNumber);
    return record == partitions_.end() || record->type == PartitionType::kRaw;
}

int BasePartitionWorker::_CheckForNTFSPartition() const {
    if (!Target()) return kNoTarget;

    const std::wstring root = TargetRoot();
    const auto information = platform::Volumes().Information(root);
    if (!information) {
        const DWORD error = GetLastError();
        if (error == ERROR_INVALID_PARAMETER) return kSuccess;
        LOG_ERROR(L"CheckForNTFSPartition: failed to get volume information with error code: "
                  << error << L" for volume " << root);
        return kVolumeQueryFailed;
    }
    if (ToUpper(information->fileSystem) != L"NTFS") {
        LOG_ERROR(L"CheckForNTFSPartition: Unknown Format");
        return kNotNtfs;
    }
    return kSuccess;
}

int BasePartitionWorker::_FindMaxNewPartitionSize() {
    const PartitionRecord* target = Target();
    if (!target) return kNoTarget;

    maxNewPartitionSize_ = target->length;
    if (const PartitionRecord* reserve = Reserve()) {
        maxNewPartitionSize_ += reserve->length - (IsGPT() ? kGptEndMargin : 0);
    }
    return kSuccess;
}

}  // namespace ostrivan::over_provisioning
