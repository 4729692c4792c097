// Holdane: the benchmark manager with the settings that the user chose.
#include "features/benchmark/manager/exported_manager.h"

namespace ostrivan {
namespace {

Workload WorkloadOf(const BENCHMARK_OPTION& option) {
    return {std::to_wstring(option.chunkSize), option.queueDepth, option.threadCount};
}

// The file size comes from seqWrite and the run count from seqRead, and both hold for all four
// kinds. truncatesSteps stays at its default, true.
RunPlan PlanOf(const BENCHMARK_INPUT& input) {
    return {.volumeLetters = input.volumeLetters,
            .testFileBytes = input.seqWrite.testRange,
            .runsPerKind = input.seqRead.measurementCount,
            .workloads = {{SEQ_READ, WorkloadOf(input.seqRead)},
                          {SEQ_WRITE, WorkloadOf(input.seqWrite)},
                          {RAND_READ, WorkloadOf(input.randRead)},
                          {RAND_WRITE, WorkloadOf(input.randWrite)}}};
}

}  // namespace

IPBM* CreateNew_PBMgr() {
    // The caller ends the manager with Release, which deletes it.
    return Guard(LOG_SITE, nullptr, []() -> IPBM* { return new ExportedManager(PlanOf); });
}

}  // namespace ostrivan
