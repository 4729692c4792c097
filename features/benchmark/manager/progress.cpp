// The percent and the remaining time. The worker counts steps: the sandbox, each run of the program and each pause.
// Between two steps the progress thread lets the percent creep towards the next.
#include <cmath>

#include "common/guard.h"
#include "common/request_context.h"
#include "common/thread.h"
#include "features/benchmark/manager/perf_bench_manager.h"
#include "platform/clock.h"

namespace ostrivan {
namespace {

constexpr double kKinds = 4;
// At 100 ms a tick this is 5 s, the length of a pause and of the program's measuring time.
constexpr double kTicksPerStep = 50;
// One report in ten ticks, or about one a second.
constexpr uint64_t kEstimatesPerReport = 10;

}  // namespace

double PerfBenchManager::PercentOfSteps(double steps) const {
    // Each kind has its runs and the one step before them: 6 runs give (6 + 1) * 4 = 28 steps.
    const double totalSteps = (static_cast<double>(plan_.runsPerKind) + 1) * kKinds;
    return steps / totalSteps * 100;
}

void PerfBenchManager::_StartProgressThread() {
    if (progressRunning_.exchange(true)) return;
    stepsDone_ = 0;
    progressPercent_ = 0;
    // This may also drop the signal of a stop request that has just come; the loop tests the state
    // itself, so the stop is not lost.
    wakeProgressThread_.Reset();
    progressCallback(0);
    progressThread_ = Thread([this] { Guard(LOG_SITE, [&] { _ProgressThread(); }); });
}

void PerfBenchManager::StopProgressThread() {
    // The flag is cleared before the signal, or the thread could wake, find it still set and wait
    // again.
    progressRunning_ = false;
    wakeProgressThread_.Set();
    if (progressThread_.joinable()) progressThread_.join();
}

void PerfBenchManager::_ProgressThread() {
    uint64_t estimates = 0;
    while (progressRunning_ && !IsStopRequested()) {
        CreepTowardsNextStep();
        EstimateRemainingTime(estimates);
        platform::Clock().WaitFor(wakeProgressThread_.get(), kTick);
    }
    // Reached at each end of the loop. After a completed run the process handle is already empty,
    // and this does nothing.
    _TerminateProcessTree();
}

// One step. 100 is left to the end of the run.
void PerfBenchManager::_CalculateExpectedTimeAndUpdateProgress() {
    if (LARGE_INTEGER counter; !QueryPerformanceCounter(&counter)) {
        LOG_ERROR(L"Failed to query the performance counter with error: 0x" << std::hex << GetLastError());
        return;
    }
    const std::lock_guard lock(progressMutex_);
    // The count before the increment gives the percent reached; the count after it is the step
    // that the creep heads for.
    const double percent = PercentOfSteps(static_cast<double>(stepsDone_++));
    if (percent >= 100) return;
    // The callback gets a whole number either way. With 24 steps the first is 4.17 percent, and
    // the creep goes on from 4 or from 4.17.
    progressPercent_ = plan_.truncatesSteps ? std::trunc(percent) : percent;
    progressCallback(static_cast<unsigned char>(percent));
}

void PerfBenchManager::CreepTowardsNextStep() {
    const std::lock_guard lock(progressMutex_);
    const double percent = progressPercent_ + PercentOfSteps(1) / kTicksPerStep;
    // A step that takes longer than its 50 ticks holds the percent just short of the next step.
    if (percent >= PercentOfSteps(static_cast<double>(stepsDone_))) return;
    progressPercent_ = percent;
    // After the last step the count is one past the total, so the creep can pass 100 here.
    if (percent < 100) progressCallback(static_cast<unsigned char>(percent));
}

void PerfBenchManager::EstimateRemainingTime(uint64_t& estimates) {
    const std::lock_guard lock(progressMutex_);
    LARGE_INTEGER counter;
    if (stepsDone_ == 0 || !QueryPerformanceCounter(&counter)) return;
    if (estimates++ % kEstimatesPerReport != 0) return;

    const double elapsed = static_cast<double>(counter.QuadPart - startCounter_.QuadPart) /
                           static_cast<double>(counterFrequency_.QuadPart);
    // Assumes an even pace: 25 percent after 30 s leaves 75 * (30 / 25) = 90 s.
    const double remaining = (100 - progressPercent_) * (elapsed / progressPercent_);
    // A percent of 0 makes the estimate infinite or not a number, and one above 100 makes it
    // negative; each fails this test and is reported as 0.
    const bool isUsable = remaining > 0 && remaining < static_cast<double>(INT64_MAX);
    remainingTimeCallback(isUsable ? static_cast<long long>(remaining) : 0);
}

}  // namespace ostrivan
