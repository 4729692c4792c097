// One kind of measurement: the best of several runs of the program.
#include <algorithm>

#include "common/folders.h"
#include "common/log.h"
#include "features/benchmark/manager/perf_bench_manager.h"

namespace ostrivan {
namespace {

// Five seconds without a warm-up (-d5 -W0), past the system's cache (-S); writes take random data (-Z).
std::wstring Arguments(BM_TYPE kind, const Workload& workload) {
    std::wstring text = L"-b" + workload.blockSize + L" -d5";
    text += L" -o" + std::to_wstring(workload.queueDepth) + L" -t" + std::to_wstring(workload.threadCount) + L" -W0";
    text += IsRandom(kind) ? L" -r -S" : L" -S";
    text += IsWrite(kind) ? L" -w100 -Z" + workload.blockSize : L" -w0";
    return text;
}

// A random result counts operations of 4096 bytes, whatever the block size was. Below 1 MB/s only the program's own
// count says anything.
uint32_t ValueOf(BM_TYPE kind, int32_t megabytesPerSecond, int32_t operationsPerSecond) {
    constexpr int64_t kMegabyte = 1'000'000;
    constexpr int64_t kOperationBytes = 4096;
    if (!IsRandom(kind)) return megabytesPerSecond;
    if (megabytesPerSecond == 0) return operationsPerSecond;
    return static_cast<uint32_t>(std::min<int64_t>(megabytesPerSecond * kMegabyte / kOperationBytes, INT32_MAX));
}

double& ResultOf(BM_TYPE kind, BENCHMARK_PROGRESS& results) {
    if (IsRandom(kind)) return IsWrite(kind) ? results.randWrite : results.randRead;
    return IsWrite(kind) ? results.seqWrite : results.seqRead;
}

}  // namespace

PBM_STATE PerfBenchManager::_MeasurePerformance(BENCHMARK_PROGRESS& results, BM_TYPE kind) {
    uint32_t best = 0;
    for (uint64_t run = 0; run < plan_.runsPerKind; ++run) {
        if (IsStopRequested()) return PBM_STOP;
        uint32_t value = 0;
        const RunResult result = _ExecAndWait(kind, value);
        _CalculateExpectedTimeAndUpdateProgress();
        if (result == RunResult::kStopped) return PBM_STOP;
        if (result != RunResult::kMeasured) {
            LOG_ERROR(L"Failed to measure performance type: " << kind);
            return PBM_ERROR;
        }
        const bool isWarmUp = run == 0 && plan_.runsPerKind > 1;
        if (!isWarmUp) best = std::max(best, value);
    }
    ResultOf(kind, results) = best;

    // Only a stop request changes the state meanwhile, and it must not be overwritten.
    PBM_STATE state = state_;
    if (state == PBM_STOP || !state_.compare_exchange_strong(state, PBM_MEASURED)) return PBM_STOP;
    ReportResults(results, PBM_MEASURED);
    return PBM_OK;
}

PerfBenchManager::RunResult PerfBenchManager::_ExecAndWait(BM_TYPE kind, uint32_t& value) {
    const std::wstring program = InModuleFolder(L"diskspd.exe");
    if (!PathExists(program)) {
        LOG_ERROR(L"DiskSpd is not exists");
        return RunResult::kProgramMissing;
    }
    const auto workload = plan_.workloads.find(kind);
    if (workload == plan_.workloads.end()) {
        LOG_ERROR(L"Unknown BM type: " << kind);
        return RunResult::kUnknownKind;
    }

    std::vector<int32_t> numbers;
    const int32_t code = _ExecuteDiskSpd(numbers, program, Arguments(kind, workload->second));
    {
        const std::lock_guard lock(processMutex_);
        processHandle_.reset();
    }
    if (code != 0) return code == kStoppedExitCode ? RunResult::kStopped : RunResult::kFailed;
    if (numbers.size() != 2) {
        LOG_ERROR(L"Invalid result count: " << numbers.size());
        return RunResult::kFailed;
    }
    value = ValueOf(kind, numbers[0], numbers[1]);
    return RunResult::kMeasured;
}

}  // namespace ostrivan
