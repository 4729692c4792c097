// Carries out benchmark runs. A worker thread makes the test file (the sandbox) and runs diskspd.exe on it; a second
// thread keeps the percent moving meanwhile, and ends the program when a stop is requested.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "common/handle.h"
#include "common/thread.h"
#include "features/benchmark/manager/run_plan.h"
#include "interfaces/benchmark/benchmark_manager.h"

namespace ostrivan {

class PerfBenchManager {
public:
    ~PerfBenchManager() { Reset(); }

    void Reset();
    void SetPlan(RunPlan plan) { plan_ = std::move(plan); }
    void StartBenchmark();
    void RequestStop(bool stop);
    PBM_STATE GetState() const;

    void (*progressCallback)(unsigned char percent) = nullptr;
    void (*resultCallback)(BENCHMARK_PROGRESS results) = nullptr;
    void (*remainingTimeCallback)(long long seconds) = nullptr;

private:
    enum class RunResult { kMeasured = 100, kProgramMissing = 200, kFailed = 202, kUnknownKind = 204, kStopped = 300 };

    static constexpr std::chrono::milliseconds kTick{100};
    static constexpr int32_t kStoppedExitCode = -2;

    // perf_bench_manager.cpp. A PBM_STATE result is PBM_OK, or the state that the run ends in.
    void RunToTheEnd();
    PBM_STATE StartBenchmarkWorker(BENCHMARK_PROGRESS& results);
    bool PauseBetweenKinds();
    void _Finish(const BENCHMARK_PROGRESS& results, PBM_STATE finalState);
    void ReportResults(const BENCHMARK_PROGRESS& results, PBM_STATE state);
    bool IsStopRequested() const { return state_ == PBM_STOP; }

    // progress.cpp
    void _StartProgressThread();
    void StopProgressThread();
    void _ProgressThread();
    void _CalculateExpectedTimeAndUpdateProgress();
    void CreepTowardsNextStep();
    void EstimateRemainingTime(uint64_t& estimates);
    double PercentOfSteps(double steps) const;

    // sandbox.cpp
    PBM_STATE _PrepareSandbox();
    PBM_STATE _CreateSandbox(const std::wstring& root);
    bool HoldSandboxFolder();
    PBM_STATE FillSandbox(HANDLE file);
    void RemoveSandbox();

    // measurement.cpp
    PBM_STATE _MeasurePerformance(BENCHMARK_PROGRESS& results, BM_TYPE kind);
    RunResult _ExecAndWait(BM_TYPE kind, uint32_t& value);

    // disk_spd.cpp
    int32_t _ExecuteDiskSpd(std::vector<int32_t>& numbers, const std::wstring& program, const std::wstring& arguments);
    bool RunInterpreter(const std::wstring& application, const std::wstring& commandLine, int32_t& exitCode);
    bool _GetResult(std::vector<int32_t>& numbers) const;
    void _TerminateProcessTree();

    RunPlan plan_;
    std::atomic<PBM_STATE> state_ = PBM_OK;
    std::vector<Thread> workers_;

    // The thread that is inside the result callback, and what it is reporting.
    std::atomic<DWORD> reportingThread_ = 0;
    PBM_STATE reportedState_ = PBM_OK;

    std::wstring sandboxFolder_;
    std::wstring sandboxFile_;
    std::wstring resultFile_;
    Handle sandboxFolderHandle_;  // from its creation to its removal

    LARGE_INTEGER counterFrequency_{};
    LARGE_INTEGER startCounter_{};
    Thread progressThread_;
    std::atomic<bool> progressRunning_ = false;
    Event wakeProgressThread_;

    std::mutex progressMutex_;  // held while reporting too, so that the percent never goes back
    uint64_t stepsDone_ = 0;
    double progressPercent_ = 0;

    std::mutex processMutex_;  // only the worker changes the handle, and may read it without the lock
    Handle processHandle_;     // of the command interpreter that runs the program
};

}  // namespace ostrivan
