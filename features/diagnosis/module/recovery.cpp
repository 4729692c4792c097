// Repairing what a read scan or an integrity check has found. Both are refused during a run: the manager does one thing
// at a time, and waiting would hold up the request that stops the run.
#include "features/diagnosis/module/yelvan.h"

namespace ostrivan {
namespace {

constexpr int kAttempts = 3;

DISOutcome TryToRecover(const std::function<int()>& recover) {
    int result = kFailure;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        result = recover();
        if (result == kSuccess) return DISOutcome::kGood;
    }
    return result == kDiagnosisNotAllRecovered ? DISOutcome::kErrorsFound : DISOutcome::kFailed;
}

}  // namespace

Yelvan::Reply Yelvan::_RecoverReadScanErr(uint32_t disk) {
    if (isRunning_ || !Disks()) return std::nullopt;
    YelvanFeatMsg reply{.kind = DISResponse::kReadScanRecovery, .runKind = RunKind::kReadScan, .disk = disk};
    runKind_ = reply.runKind;
    const auto index = static_cast<int32_t>(disk);

    SelectDisk(*diagnosisManager_, disk);
    reply.outcome = TryToRecover([&] { return diagnosisManager_->RecovReadScanErr(index); });
    reply.errors = ErrorsOf(reply.runKind, disk);
    diagnosisManager_->RemoveRecoveredErr(index, /*readScan=*/true);
    return reply;
}

Yelvan::Reply Yelvan::_RecoverIntegrityCheckErr(uint32_t disk) {
    if (isRunning_) return std::nullopt;
    YelvanFeatMsg reply{
        .kind = DISResponse::kIntegrityCheckRecovery, .runKind = RunKind::kIntegrityCheck, .disk = disk};
    runKind_ = reply.runKind;
    const auto index = static_cast<int32_t>(disk);

    // The test file of a check that found failed units stays open for this. Without one there is nothing to recover:
    // the reply keeps no outcome (ERR_TYPE 5) and an empty list, which the interface shows as such.
    if (const auto testFile = testFiles_.find(disk); testFile == testFiles_.end()) {
        LOG_REFUSAL(L"No integrity check to recover, disk: " << disk);
    } else {
        std::FILE* file = testFile->second.get();
        reply.outcome = TryToRecover([&] { return diagnosisManager_->RecovIntegrityCheckErr(index, kBlocks, file); });
        if (reply.outcome != DISOutcome::kFailed) testFiles_.erase(testFile);  // otherwise the user may try again
        reply.errors = ErrorsOf(reply.runKind, disk);
    }
    diagnosisManager_->RemoveRecoveredErr(index, /*readScan=*/false);
    return reply;
}

}  // namespace ostrivan
