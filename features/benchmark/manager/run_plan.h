// What a run is to do. It is all that Holdane and Gavrel differ in: each makes it from its own kind of input.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ostrivan {

enum BM_TYPE : int32_t { SEQ_READ = 1, SEQ_WRITE = 2, RAND_READ = 3, RAND_WRITE = 4 };

constexpr bool IsRandom(BM_TYPE kind) {
    return kind == RAND_READ || kind == RAND_WRITE;
}

constexpr bool IsWrite(BM_TYPE kind) {
    return kind == SEQ_WRITE || kind == RAND_WRITE;
}

struct Workload {
    std::wstring blockSize;  // as diskspd.exe takes it: "4096" or "4K"
    uint64_t queueDepth = 0;
    uint64_t threadCount = 0;
};

struct RunPlan {
    std::vector<char> volumeLetters;
    uint64_t testFileBytes = 0;
    uint64_t runsPerKind = 0;
    std::map<BM_TYPE, Workload> workloads;
    // Whether the percent creeps on from a step's whole percent, or from its exact one.
    bool truncatesSteps = true;
};

}  // namespace ostrivan
