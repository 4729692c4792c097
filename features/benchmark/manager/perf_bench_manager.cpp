// The course of a run, from its start to its one end.
#include "features/benchmark/manager/perf_bench_manager.h"

#include "common/guard.h"
#include "common/request_context.h"
#include "common/thread.h"
#include "platform/clock.h"

namespace ostrivan {
namespace {

constexpr BM_TYPE kKindsInOrder[] = {SEQ_READ, RAND_READ, SEQ_WRITE, RAND_WRITE};
constexpr std::chrono::seconds kPauseBetweenKinds{5};

}  // namespace

// The state is cleared last: the run being waited for may have yet to notice a stop request.
void PerfBenchManager::Reset() {
    Guard(LOG_SITE, [&] {
        // Joining asks for no stop: without an earlier RequestStop this waits until the run has
        // ended by itself.
        for (; !workers_.empty(); workers_.pop_back()) workers_.back().join();
        state_ = PBM_OK;
    });
}

void PerfBenchManager::StartBenchmark() {
    if (!SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS)) {
        LOG_ERROR(L"Failed to Set priority class with error [" << GetLastError() << L"]");
    }
    const bool started = Guard(LOG_SITE, [&] { workers_.emplace_back([this] { RunToTheEnd(); }); });
    // Without a worker the run still gets its end: the result callback comes on the caller's
    // thread, with PBM_ERROR.
    if (!started) Guard(LOG_SITE, [&] { _Finish({}, PBM_ERROR); });
}

void PerfBenchManager::RequestStop(bool stop) {
    if (!stop) return;
    // The state goes before the signal, so that the woken progress thread sees the stop, leaves
    // its loop and ends the program.
    state_ = PBM_STOP;
    wakeProgressThread_.Set();
}

// A stop request that came just before a result callback would otherwise make a measurement look like the run's end.
PBM_STATE PerfBenchManager::GetState() const {
    // reportedState_ needs no lock, since it is read only by the thread that wrote it, inside its
    // own callback.
    return reportingThread_ == GetCurrentThreadId() ? reportedState_ : state_.load();
}

void PerfBenchManager::RunToTheEnd() {
    BENCHMARK_PROGRESS results;
    // What is thrown becomes PBM_ERROR. The results live outside the guarded call, so kinds
    // measured before a failure are still reported.
    const PBM_STATE finalState = Guard(LOG_SITE, PBM_ERROR, [&] { return StartBenchmarkWorker(results); });
    Guard(LOG_SITE, [&] { _Finish(results, finalState); });
}

PBM_STATE PerfBenchManager::StartBenchmarkWorker(BENCHMARK_PROGRESS& results) {
    // Both counter values must be set before the progress thread starts, which divides by the
    // frequency and measures from the start.
    if (!QueryPerformanceFrequency(&counterFrequency_) || counterFrequency_.QuadPart == 0) {
        LOG_ERROR(L"Failed to get frequency with error: 0x" << std::hex << GetLastError());
        return PBM_ERROR;
    }
    if (!QueryPerformanceCounter(&startCounter_) || startCounter_.QuadPart == 0) {
        LOG_ERROR(L"Failed to get performance counter with error: 0x" << std::hex << GetLastError());
        return PBM_ERROR;
    }
    _StartProgressThread();
    // This first call reports 0 percent and makes the end of the sandbox the step to creep
    // towards.
    _CalculateExpectedTimeAndUpdateProgress();

    if (const PBM_STATE state = _PrepareSandbox(); state != PBM_OK) {
        LOG_ERROR(L"Failed to prepare the sandbox");
        return state;
    }
    for (const BM_TYPE kind : kKindsInOrder) {
        if (kind != kKindsInOrder[0] && !PauseBetweenKinds()) return PBM_STOP;
        // Ends the step before a kind's runs: the sandbox for the first kind, the pause for the
        // others.
        _CalculateExpectedTimeAndUpdateProgress();
        if (const PBM_STATE state = _MeasurePerformance(results, kind); state != PBM_OK) return state;
    }
    return PBM_OK;
}

// False when a stop request cut it short.
bool PerfBenchManager::PauseBetweenKinds() {
    // 5 s / 100 ms gives 50 ticks, so a stop request is noticed after about one tick.
    for (int tick = 0; tick < kPauseBetweenKinds / kTick; ++tick) {
        if (IsStopRequested()) return false;
        platform::Clock().Sleep(kTick);
    }
    return true;
}

void PerfBenchManager::_Finish(const BENCHMARK_PROGRESS& results, PBM_STATE finalState) {
    // The progress thread is joined first, so that none of its callbacks can follow the final ones
    // below.
    StopProgressThread();
    state_ = finalState;
    RemoveSandbox();
    // A stopped or failed run leaves the percent where it was; 100 means that all kinds were
    // measured.
    if (finalState == PBM_OK) {
        remainingTimeCallback(0);
        progressCallback(100);
    }
    ReportResults(results, finalState);
}

void PerfBenchManager::ReportResults(const BENCHMARK_PROGRESS& results, PBM_STATE state) {
    reportedState_ = state;
    reportingThread_ = GetCurrentThreadId();
    resultCallback(results);
    reportingThread_ = 0;
}

}  // namespace ostrivan
