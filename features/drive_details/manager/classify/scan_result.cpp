// From a finished scan's counters to its result.
#include <algorithm>

#include "common/sizes.h"
#include "common/text.h"
#include "features/drive_details/manager/classify/files_classify_scan_mgr.h"
#include "platform/volumes.h"

namespace ostrivan::drive_details {
namespace {

// A difference of exactly this much still passes.
constexpr uint64_t kUsedSpaceTolerance = kMiB;

// The smaller is taken from the larger, since an unsigned 3 - 5 would wrap to a huge number.
uint64_t Distance(uint64_t a, uint64_t b) {
    return std::max(a, b) - std::min(a, b);
}

std::vector<CLASSIFY_INFO> ListTypes(const ClassifyCounters& counters, uint64_t usedBytes) {
    std::vector<CLASSIFY_INFO> types;
    for (int32_t type = 0; type < kFileTypeCount; ++type) {
        // Pushed in order of type, so that a type's number is also its index, on which the change
        // to "Other" below relies.
        types.push_back({type, counters.sizeOfType[type], counters.countOfType[type]});
    }
    // "Other" is all the used space that the named types leave. Hard links can make those exceed it.
    const uint64_t named = counters.totalSize - counters.sizeOfType[kFileTypeOther];
    // With 100 used and 70 named, "Other" gets 30; with 120 named it gets 0 instead of wrapping.
    // Its file count stays as counted.
    types[kFileTypeOther].size = usedBytes - std::min(usedBytes, named);
    return types;
}

}  // namespace

CLASSIFY_SCAN_RESULT FilesClassifyScanMgr::Conclude() {
    // Leaves before the stored results are touched, so a failed scan keeps the volume's earlier
    // one.
    if (scan_->failed) return {.status = kClassifyFailed};

    const auto space = platform::Volumes().Space(scan_->volume).value_or(platform::VolumeSpace());
    CLASSIFY_SCAN_RESULT result{.totalSpace = space.totalBytes,
                                .usedSpace = space.totalBytes - std::min(space.totalBytes, space.freeBytes)};
    result.status = JudgeVolume(result.usedSpace, result.totalSpace);

    const std::lock_guard lock(resultsMutex_);
    // try_emplace leaves an existing entry alone, so the old result has to go first. A volume that
    // is gone thereby loses its result too.
    results_.erase(scan_->volume);
    if (result.status == kClassifyVolumeGone) return result;

    result.volumePath = WideToUtf8(scan_->volume);
    result.totalFiles = scan_->counters.files;
    result.totalFolders = scan_->counters.folders;
    result.types = ListTypes(scan_->counters, result.usedSpace);
    results_.try_emplace(scan_->volume, scan_->volume, result);
    return result;
}

// The order decides: a vanished volume counts as gone even though its used space has moved as
// well, and a resize is looked at only when the used space has held still.
int32_t FilesClassifyScanMgr::JudgeVolume(uint64_t usedBytes, uint64_t totalBytes) const {
    const LogSite site = LOG_SITE_AS("FilesClassifyScanMgr::_StartClassifyScan");
    const bool usedSpaceMoved = Distance(usedBytes, scan_->startUsedBytes) > kUsedSpaceTolerance;
    if (usedSpaceMoved) LOG_AT(site, kLogError, L"Volume size changed, notify to user.");

    if (totalBytes == 0) {
        LOG_AT(site, kLogError, L"Volume deleted/unmounted, notify to user.");
        return kClassifyVolumeGone;
    }
    if (usedSpaceMoved) return kClassifyVolumeChanged;
    if (totalBytes != scan_->startTotalBytes) {
        LOG_AT(site, kLogError, L"Volume resized by shrink/extend, notify to user.");
        return kClassifyVolumeChanged;
    }
    return kClassifyComplete;
}

}  // namespace ostrivan::drive_details
