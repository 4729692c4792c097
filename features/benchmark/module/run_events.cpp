// What the manager reports during and after a run, as events for the user interface.
#include "features/benchmark/module/quenlo.h"

namespace ostrivan {
namespace {

PBError ErrorOf(int32_t state) {
    switch (state) {
        case PBM_NO_SPACE: return PBError::kNoSpace;
        case PBM_VOLUME_NOT_FOUND: return PBError::kVolumeNotFound;
        case PBM_VOLUME_UNRECOGNIZED: return PBError::kVolumeUnrecognized;
        case PBM_ACCESS_DENIED: return PBError::kAccessDenied;
        default: return PBError::kRunFailed;
    }
}

PERF_BENCH_IO_SETTING SettingOf(const BENCHMARK_OPTION& option) {
    return {.blockSize = option.chunkSize, .queueDepth = option.queueDepth, .threadCount = option.threadCount};
}

}  // namespace

void Quenlo::OnBenchmarkProgress(uint8_t percent) {
    SendEvent({.respType = PBResponse::kProgress, .progress = percent});
}

void Quenlo::OnRemainingTime(int64_t seconds) {
    SendEvent({.respType = PBResponse::kRemainingTime, .remainTime = seconds});
}

void Quenlo::UpdatePBResult(const BENCHMARK_PROGRESS& results) {
    const int32_t state = manager_->GetState();
    if (state == PBM_MEASURED) {
        PERF_BENCH_RECORD& latest = currentResult_.latest;
        latest.seqRead = results.seqRead;
        latest.seqWrite = results.seqWrite;
        latest.randRead = results.randRead;
        latest.randWrite = results.randWrite;
        SendEvent({.respType = PBResponse::kMeasured, .result = currentResult_});
        return;
    }

    QuenloFeatMsg event{.respType = PBResponse::kError, .errorDesc = ErrorOf(state)};
    if (state == PBM_OK) {
        DescribeCompletedRun();
        Guard(LOG_SITE, [&] { StoreCompletedRun(); });
        event = {.respType = PBResponse::kCompleted, .result = currentResult_};
    } else if (state == PBM_STOP) {
        event = {.respType = PBResponse::kStopped};
    }
    manager_->RequestStop(false);
    runGoesOn_ = false;  // before the event, which the next start may follow at once
    SendEvent(event);
}

void Quenlo::DescribeCompletedRun() {
    const BENCHMARK_INPUT& input = benchmarkInput_;
    PERF_BENCH_RECORD& latest = currentResult_.latest;
    latest.recordTime = _GetCurrentDateTime();
    latest.options = {.runs = input.seqWrite.measurementCount,
                      .range = input.seqWrite.testRange,
                      .seqRead = SettingOf(input.seqRead),
                      .seqWrite = SettingOf(input.seqWrite),
                      .randRead = SettingOf(input.randRead),
                      .randWrite = SettingOf(input.randWrite)};

    const Owned<IDIComm> disk = NewDiskRecord(input.diskIndex);
    if (const VolumeRecord* volume = disk ? FindVolume(*disk, input.volumeLetters.at(0)) : nullptr) {
        Guard(LOG_SITE_AS("Quenlo::UpdatePBResult"), [&] { latest.volName = VolumeName(*volume); },
              {.before = L"Failed to get volume name, std exception "});
        latest.capacity = volume->totalBytes;
    }

    // Should the log be out of reach, the event carries the history last read, which must not be another disk's.
    if (currentResult_.modelName != input.modelName || currentResult_.serialNo != input.serialNumber) {
        currentResult_.records.clear();
    }
    currentResult_.modelName = input.modelName;
    currentResult_.serialNo = input.serialNumber;
}

// Reads the entry back for its history; into a copy, because a damaged entry throws half-way.
void Quenlo::StoreCompletedRun() {
    if (_StorePBResultToLocal(currentResult_) != kSuccess) return;
    const BENCHMARK_INPUT& input = benchmarkInput_;
    PERF_BENCH_RESULT_VAL stored = currentResult_;
    _GetPBResultFromLogFile(input.modelName, input.serialNumber, stored,
                            {.isSsd = input.diskInfoFlag, .isNvme = input.interfaceType == kIntfTypeNvme});
    currentResult_ = std::move(stored);
}

// The manager reports on threads of its own; what it reports is for whoever started the run.
void Quenlo::SendEvent(const QuenloFeatMsg& event) {
    events_.Pass();
    SendToUiFor(runRequest_.Get(), event.ToStr());
}

}  // namespace ostrivan
