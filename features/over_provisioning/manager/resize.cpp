// The operations that change the disk: shrinking the target partition, and extending it over the reserve.
#include <algorithm>

#include "common/guard.h"
#include "common/text.h"
#include "features/over_provisioning/manager/diskpart_output.h"
#include "features/over_provisioning/manager/diskpart_run.h"
#include "features/over_provisioning/manager/partition_worker.h"

namespace ostrivan::over_provisioning {
namespace {

using End = DiskpartRun::End;

constexpr int kMostWaits = 31;  // a quarter of a minute

constexpr DiskpartRun::Kind kShrink{
    .name = L"Shrink",
    .noTempFolder = L"Shrink:  Failed to get the temp folder location ",
    .timedOut = L"Shrink: Redirection timed out.",
    .timedOutUnderWow64 = L"Shrink: Redirection timed out.",
    .redirectionStuck = L"Shrink: Failed to re-enable redirection.",
    .noEvent = L"Shrink: CreateEvent failed ",
};

constexpr DiskpartRun::Kind kExtend{
    .name = L"Extend",
    .noTempFolder = L"Extend: Failed to get the Temp Folder location with error code ",
    .timedOut = L"Extend: Redirection timed out",
    .timedOutUnderWow64 = L"Extend: Redirection timed out for WOW64.",
    .redirectionStuck = L"Extend: Fail to re-enable redirection.",
    .noEvent = L"Extend: CreateEvent failed ",
};

// Output that stays undecided counts as a failure.
bool ReportsSuccess(const DiskpartRun& run, Verdict (*judge)(std::string_view output)) {
    for (int waits = 0;; ++waits) {
        const Verdict verdict = judge(WithoutTrailingSpace(run.Output()));
        if (verdict != Verdict::kUndecided || waits == kMostWaits) return verdict == Verdict::kSuccess;
        run.AwaitMoreOutput();
    }
}

}  // namespace

int BasePartitionWorker::SetOPSize(int64_t requestedBytes) {
    if (!Target()) return kNoTarget;
    const auto size = static_cast<int64_t>(std::min<uint64_t>(requestedBytes, LargestReserve()));
    // Diskpart shrinks by whole MiB, and reads 0 as all it can take. A reserve no larger than a gap that the analysis
    // passes over would be seen by none: the next set would shrink on top of it, and a clear would not give it back.
    if (size / kMiB * kMiB <= kLargestIgnoredGap) {
        LOG_ERROR(L"Shrink:  Not enough space.");
        return kNotEnoughSpace;
    }
    if (!Reserve()) return _Shrink(size).code;

    // A reserve is changed by giving it back and making a new one.
    if (_Extend() != kSuccess) return kExtendBeforeShrinkFailed;
    const ShrinkResult shrink = _Shrink(size);
    // On top of a shrink that may have happened after all, a second one would take the space twice.
    if (shrink.code == kSuccess || shrink.outcomeUnknown) return shrink.code;

    const int restored = _RestorePartitionToOriginalState();
    return restored == kSuccess ? shrink.code : restored;
}

// The records still describe the layout from before the extend.
int BasePartitionWorker::_RestorePartitionToOriginalState() {
    const PartitionRecord* reserve = Reserve();
    if (!reserve) return kNoTarget;
    // As much as the extend gave back, so that the partition ends where it did.
    const int64_t givenBackMiB = ExtendSizeInMiB();
    if (_Shrink(givenBackMiB != 0 ? givenBackMiB * kMiB : reserve->length).code == kSuccess) return kSuccess;
    LOG_ERROR(L"RestorePartitionToOriginalState: Failed to CommitShrink.");
    return kRestoreFailed;
}

BasePartitionWorker::ShrinkResult BasePartitionWorker::_Shrink(int64_t shrinkBytes) {
    return Guard(LOG_SITE, ShrinkResult{kShrinkNotRun}, [&] { return _ShrinkImp(shrinkBytes); });
}

BasePartitionWorker::ShrinkResult BasePartitionWorker::_ShrinkImp(int64_t shrinkBytes) {
    constexpr ShrinkResult kUnknown{.code = kShrinkNotRun, .outcomeUnknown = true};

    const PartitionRecord* target = Target();
    if (!target) return {kNoTarget};

    DiskpartRun run(LOG_SITE, kShrink);
    const End end = run.Execute(diskNumber_, [&](const DiskpartFiles& files) {
        return ShellExecuteHelper::CreateShrinkScript(files, diskNumber_, target->partitionNumber, shrinkBytes / kMiB);
    });
    if (end == End::kUnprepared) return {kShrinkNotRun};
    if (end == End::kAbandoned) return kUnknown;

    return Guard(LOG_SITE, kUnknown, [&]() -> ShrinkResult {
        if (run.ExitCode() == 0 && ReportsSuccess(run, JudgeShrink)) return {kSuccess};
        LOG_ERROR(L"Shrink:  Not enough space.");
        return {kNotEnoughSpace};
    });
}

int BasePartitionWorker::_Extend() {
    const PartitionRecord* target = Target();
    if (!target) return kNoTarget;

    return Guard(LOG_SITE, kExtendFailed, [&] {
        DiskpartRun run(LOG_SITE, kExtend);
        const End end = run.Execute(diskNumber_, [&](const DiskpartFiles& files) {
            return ShellExecuteHelper::CreateExtendScript(files, diskNumber_, target->partitionNumber,
                                                          ExtendSizeInMiB());
        });
        if (end == End::kUnprepared || end == End::kAbandoned) return kExtendFailed;
        if (run.ExitCode() != 0) {
            LOG_ERROR(L"Extend: ShellExecuteEx() Failed. [" << run.ExitCode() << L"]");
            return kExtendFailed;
        }
        if (ReportsSuccess(run, JudgeExtend)) return kSuccess;
        LOG_ERROR(L"Extend:  Failed. " << AnsiToWide(WithoutTrailingSpace(run.Output())));
        return kExtendFailed;
    });
}

// 0 lets diskpart take all the space behind the partition.
int64_t BasePartitionWorker::ExtendSizeInMiB() const {
    const PartitionRecord* reserve = Reserve();
    if (!reserve) return 0;
    const bool isLast = reserve == &partitions_.back();

    // Left to itself, diskpart would enlarge the extended partition over the space behind it as well.
    if (reserve->isExtended && !isLast && (reserve + 1)->type == PartitionType::kUnallocated) {
        return reserve->length / kMiB;
    }
    // The last MiB of a GPT disk holds the backup of its table.
    if (IsGPT() && isLast) return reserve->length / kMiB - 1;
    return 0;
}

}  // namespace ostrivan::over_provisioning
