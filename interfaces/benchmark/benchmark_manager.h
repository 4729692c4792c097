// The benchmark manager: measures a disk by running diskspd.exe against a test file on one of its volumes. Holdane.dll
// (IPBM) takes its settings from the caller; Gavrel.dll (IHOME) has fixed ones, for the dashboard.
//
// The caller owns the manager and ends it with Release. It sets the three callbacks once, and for each run calls Reset,
// SetBenchmarkInput and StartBenchmark. The callbacks come on the manager's own threads, and may call only RequestStop
// and GetState; those two may be called from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "interfaces/abi.h"

namespace ostrivan {

enum PBM_STATE : int32_t {
    PBM_OK = 0,  // also before a run, and during one until its first measurement has finished
    PBM_ERROR = 1,
    PBM_NO_SPACE = 2,
    PBM_STOP = 3,  // asked to stop, or ended so
    PBM_VOLUME_NOT_FOUND = 4,
    PBM_VOLUME_UNRECOGNIZED = 5,
    PBM_ACCESS_DENIED = 6,
    PBM_MEASURED = 8,  // a measurement has finished and the run goes on
};

struct BENCHMARK_OPTION {
    uint64_t measurementCount = 0;
    uint64_t testRange = 0;  // bytes, below 4 GiB
    uint64_t chunkSize = 0;  // bytes
    uint64_t threadCount = 0;
    uint64_t queueDepth = 0;
};

// What both inputs begin with.
struct BenchmarkDisk {
    int32_t diskIndex = 0;
    int32_t diskInfoValue = 0;        // the physical drive number
    std::vector<char> volumeLetters;  // tried in this order for the test file
    std::string modelName;
    std::string serialNumber;
    int32_t interfaceType = 0;  // of IDIM::GetIntfTypeOfDev
};

struct BENCHMARK_INPUT : BenchmarkDisk {
    BENCHMARK_OPTION seqWrite;  // its testRange sizes the test file
    BENCHMARK_OPTION seqRead;   // its measurementCount holds for every kind
    BENCHMARK_OPTION randWrite;
    BENCHMARK_OPTION randRead;
    bool diskInfoFlag = false;  // a solid-state disk
};

// The manager reads none of the three extra fields.
struct HOME_BENCHMARK_INPUT : BenchmarkDisk {
    std::array<uint8_t, 16> extraData{};
    int32_t extraValue = 0;
    bool extraFlag = false;
};

inline constexpr double kNotMeasured = -1.0;

// Sequential results are megabytes a second; random ones are operations of 4096 bytes a second.
struct BENCHMARK_PROGRESS {
    int32_t reserved = 0;
    double seqRead = kNotMeasured;
    double seqWrite = kNotMeasured;
    double randRead = kNotMeasured;
    double randWrite = kNotMeasured;
};

template <class Input>
struct IBenchmarkManager {
    virtual void* DeletingDestructor(unsigned flags) = 0;
    // Waits for the run, if any, to end, without stopping it; then the state is PBM_OK.
    virtual void Reset() = 0;
    // Waits in the same way.
    virtual void Release() = 0;

    virtual void SetBenchmarkInput(const Input& input) = 0;
    // Returns at once. The run ends with a result callback in any state but PBM_MEASURED.
    virtual void StartBenchmark() = 0;
    // Returns at once; false does nothing.
    virtual void RequestStop(bool stop) = 0;
    // A PBM_STATE. Inside a result callback it is the state that is being reported, whatever was requested since.
    virtual int32_t GetState() = 0;

    virtual void SetProgressCallback(void (*callback)(unsigned char percent)) = 0;
    // Called after each of the four measurements, and once more at the end of the run.
    virtual void SetResultCallback(void (*callback)(BENCHMARK_PROGRESS results)) = 0;
    virtual void SetRemainingTimeCallback(void (*callback)(long long seconds)) = 0;

protected:
    ~IBenchmarkManager() = default;
};

using IPBM = IBenchmarkManager<BENCHMARK_INPUT>;
using IHOME = IBenchmarkManager<HOME_BENCHMARK_INPUT>;

// Each library's one export. Null when there is no memory.
extern "C" IPBM* CreateNew_PBMgr();
extern "C" IHOME* CreateNew_HOMEPBMgr();

}  // namespace ostrivan
