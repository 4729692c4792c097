/*
 * Scans a volume in the background to count its files by type, and keeps results by volume for
 * later queries. The scan thread puts the first task into a pool; a dispatcher thread turns queued
 * requests into further pool tasks. When the queue is done, the scan thread stops the workers,
 * draws the conclusion and reports it. `scan_` is shared by these threads and is replaced only
 * after the previous scan thread has been joined.
 */
#include "features/drive_details/manager/classify/files_classify_scan_mgr.h"

#include "common/guard.h"
#include "common/owned.h"
#include "common/request_context.h"
#include "platform/clock.h"
#include "platform/volumes.h"

namespace ostrivan::drive_details {
namespace {

using namespace std::chrono_literals;

constexpr auto kQueuePollInterval = 50ms;
constexpr auto kPauseBeforeStopping = 1000ms;

}  // namespace

void FilesClassifyScanMgr::StartClassifyScan(const std::wstring& volume, uint64_t usedBytes, uint64_t totalBytes) {
    // Waits for an earlier scan to end and does not cancel it; a caller in a hurry calls
    // StopClassifyScan first.
    if (scanThread_.joinable()) scanThread_.join();
    // Whoever waits for the result gets one also from a scan that could not start.
    const bool started = Guard(LOG_SITE, [&] {
        scan_ = std::make_unique<Scan>(volume, usedBytes, totalBytes);
        // If a thread cannot be started, this ends the ones already running.
        ScopeExit unlessAllStart([this] { _StopWorkers(); });
        pool_ = std::make_unique<ScanTaskPool>();
        // Their lines count for whom the scan is.
        dispatcher_ = Thread([this] { _ReceiveAndExecute(); });
        scanThread_ = Thread([this] { _StartClassifyScan(); });
        unlessAllStart.Dismiss();
    });
    if (!started) Report({.status = kClassifyFailed});
}

void FilesClassifyScanMgr::StopClassifyScan() {
    if (!scanThread_.joinable()) return;
    // Set before anything wakes the scan thread, which checks it to end without a report. `scan_`
    // exists here, since it is made before the thread.
    scan_->cancelled = true;
    scan_->cancelEvent.Set();
    scan_->requests.Stop();
    scanThread_.join();
}

// It also waits for a scan that is just delivering its result, which would otherwise be stored after the clearing.
void FilesClassifyScanMgr::CancelClassifyScan() {
    StopClassifyScan();
    const std::lock_guard lock(resultsMutex_);
    results_.clear();
}

IDDClassify* FilesClassifyScanMgr::GetNewClassify_Details(const std::wstring& volume) const {
    const std::lock_guard lock(resultsMutex_);
    const auto found = results_.find(volume);
    // The caller owns this copy and must release it. It is made under the lock, so clearing the
    // results cannot interfere.
    if (found != results_.end()) return new ClassifyDetails(found->second);
    LOG_REFUSAL(L"No NVMe Disk Info detected for drive:" << volume);
    return nullptr;
}

void FilesClassifyScanMgr::_StartClassifyScan() {
    if (!Guard(LOG_SITE, [&] { WalkVolume(); })) scan_->failed = true;
    // The workers must be gone before Conclude, so that no task is still counting.
    _StopWorkers();
    if (scan_->cancelled) return;
    Report(Guard(LOG_SITE, CLASSIFY_SCAN_RESULT{.status = kClassifyFailed}, [&] { return Conclude(); }));
}

void FilesClassifyScanMgr::Report(CLASSIFY_SCAN_RESULT result) const {
    // The local copy ensures that the callback tested is the one called.
    if (const ClassifyResultCallback callback = callback_) {
        Guard(LOG_SITE, [&] { callback(std::move(result)); });
    }
}

void FilesClassifyScanMgr::WalkVolume() {
    platform::IVolumes& volumes = platform::Volumes();
    if (const auto clusters = volumes.Clusters(scan_->volume)) scan_->clusterBytes = clusters->bytesPerCluster;
    if (const auto information = volumes.Information(scan_->volume)) {
        scan_->useCompressedSize = information->flags & (FILE_SUPPORTS_SPARSE_FILES | FILE_VOLUME_IS_COMPRESSED);
    }

    pool_->Add([this] { _FirstLevelScan(); });
    do {
        platform::Clock().Pause(kQueuePollInterval, scan_->cancelEvent.get());
    } while (!scan_->requests.IsEmpty());
    scan_->requests.AwaitAllFinished();
}

void FilesClassifyScanMgr::_ReceiveAndExecute() {
    try {
        // Ends when the queue is stopped and Take returns nothing.
        while (auto request = scan_->requests.Take()) {
            pool_->Add([this, request = std::move(*request)] { _InternalScan(request); });
        }
        LOG_INFO(L"_ReceiveAndExecute Stopped.");
    } catch (...) {
        LOG_ERROR(L"_ReceiveAndExecute Stoped, due to exception.");
        scan_->failed = true;  // part of the tree will never be counted
        scan_->requests.Stop();
    }
}

void FilesClassifyScanMgr::_StopWorkers() {
    platform::Clock().Pause(kPauseBeforeStopping, scan_->cancelEvent.get());
    scan_->requests.Stop();
    // The dispatcher adds tasks to the pool, so it must end before the pool is destroyed.
    if (dispatcher_.joinable()) dispatcher_.join();
    pool_.reset();
}

}  // namespace ostrivan::drive_details
