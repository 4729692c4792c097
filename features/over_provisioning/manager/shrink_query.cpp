// Asks diskpart by how much the target's volume can be shrunk.
#include "common/guard.h"
#include "common/text.h"
#include "features/over_provisioning/manager/diskpart_output.h"
#include "features/over_provisioning/manager/diskpart_run.h"
#include "features/over_provisioning/manager/partition_worker.h"

namespace ostrivan::over_provisioning {
namespace {

constexpr int kMostWaits = 241;  // two minutes

constexpr DiskpartRun::Kind kQuery{
    .name = L"ShrinkQueryMax",
    .noTempFolder = L"FindMinNewPartitionSize:  Failed to get the temp folder location with error code ",
    .timedOut = L"FindMinNewPartitionSize: Redirection timed out.",
    .timedOutUnderWow64 = L"FindMinNewPartitionSize: Redirection timed out for WOW64.",
    .redirectionStuck = L"FindMinNewPartitionSize: failed to re-enable redirection.",
    .noEvent = L"FindMinNewPartitionSize: failed to create event handle with error code ",
};

ShrinkQueryAnswer AwaitAnswer(const DiskpartRun& run) {
    for (int waits = 1;; ++waits) {
        ShrinkQueryAnswer answer(run.Output());
        if (answer.IsComplete()) return answer;
        run.AwaitMoreOutput();
        if (waits == kMostWaits) return answer;
    }
}

int ReadAnswer(const LogSite& site, const DiskpartRun& run, int64_t& reclaimable) {
    const ShrinkQueryAnswer answer = AwaitAnswer(run);
    if (!answer.IsComplete()) {
        LOG_AT(
            site, kLogError,
            L"FindMinNewPartitionSize: Failed to execute queries. Operation timed out. " << AnsiToWide(answer.Text()));
        return kVolumeQueryFailed;
    }
    if (answer.AsksForChkdsk()) {
        LOG_AT(site, kLogError, L"FindMinNewPartitionSize: Query result error - chkdsk");
        return kNeedsChkdsk;
    }
    // A complaint has a colon too, and any word of it that begins with B or K would pass for a unit.
    using Figure = ShrinkQueryAnswer::Figure;
    const Figure figure = run.ExitCode() == 0 ? answer.Reclaimable() : Figure{Figure::kNone};
    if (figure.unit == figure.kNone) {
        LOG_AT(site, kLogError, L"FindMinNewPartitionSize: Invalid String returned.");
        return kVolumeQueryFailed;
    }
    if (figure.unit == figure.kMegabytes && figure.megabytes == 0) return kVolumeQueryFailed;
    reclaimable = figure.megabytes * kMiB;
    return kSuccess;
}

}  // namespace

int BasePartitionWorker::_FindMinNewPartitionSize() {
    const PartitionRecord* target = Target();
    if (!target) return kNoTarget;

    return Guard(LOG_SITE, kVolumeQueryFailed, [&] {
        if (!platform::Volumes().Clusters(TargetRoot())) {
            LOG_ERROR(L"FindMinNewPartitionSize: failed to get volume free space info with error code "
                      << GetLastError());
            return kVolumeQueryFailed;
        }
        DiskpartRun run(LOG_SITE, kQuery);
        const DiskpartRun::End end = run.Execute(diskNumber_, [&](const DiskpartFiles& files) {
            return ShellExecuteHelper::CreateShrinkQueryMaxScript(files, diskNumber_, target->partitionNumber);
        });
        if (end != DiskpartRun::End::kFinished) return kVolumeQueryFailed;

        int64_t reclaimable = 0;
        const int result = ReadAnswer(LOG_SITE, run, reclaimable);
        if (result == kSuccess) minNewPartitionSize_ = targetVolumeLength_ - reclaimable;
        return result;
    });
}

}  // namespace ostrivan::over_provisioning
