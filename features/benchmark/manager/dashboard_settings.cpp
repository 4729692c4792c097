// Gavrel: the benchmark manager with the dashboard's fixed settings.
#include "features/benchmark/manager/exported_manager.h"
#include "features/benchmark/standard_settings.h"

namespace ostrivan {
namespace {

// The first run is a warm-up that is not counted, so a result is the best of five.
constexpr uint64_t kRunsPerKind = 6;

RunPlan PlanOf(const HOME_BENCHMARK_INPUT& input) {
    const Workload sequential{L"128K", benchmark::kQueueDepth, 1};
    // Of the two workloads only this one depends on the interface, through its thread count.
    const Workload random{L"4K", benchmark::kQueueDepth,
                          benchmark::RandomThreads(input.interfaceType == kIntfTypeNvme)};
    // Six runs make a step 100 / 28, about 3.57 percent; without truncation the creep goes on from
    // 3.57, not from 3.
    return {.volumeLetters = input.volumeLetters,
            .testFileBytes = benchmark::TestRangeOn(input.interfaceType),
            .runsPerKind = kRunsPerKind,
            .workloads = {{SEQ_READ, sequential}, {SEQ_WRITE, sequential}, {RAND_READ, random}, {RAND_WRITE, random}},
            .truncatesSteps = false};
}

}  // namespace

IHOME* CreateNew_HOMEPBMgr() {
    return Guard(LOG_SITE, nullptr, []() -> IHOME* { return new ExportedManager(PlanOf); });
}

}  // namespace ostrivan
