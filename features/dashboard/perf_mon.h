// Samples the drives' performance counters and keeps the last minute of them. Any thread may call it.
//
// Add each drive and its counters, open them, then call Do for every sample. Once the counters are open they stay as
// they are for the monitor's life, and further additions are refused.
#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "features/dashboard/disk_key.h"
#include "features/dashboard/perf_counters.h"
#include "features/dashboard/time_points.h"
#include "platform/performance_counters.h"

namespace ostrivan {

struct PerfSample {
    TimePoint time;
    std::map<int32_t, double> values;  // by counter id; without the counters that could not be read
};

class PerfMon {
public:
    using Samples = std::deque<PerfSample>;  // oldest first

    void AddDisk(const DiskKey& disk, uint32_t driveNumber);
    bool AddCounter(const DiskKey& disk, const PerfCounterName& counter);
    // All of them, or none.
    bool OpenCounters();
    bool Do();

    // Counters follow a physical drive number. For a drive that has come back under another one they measure some other
    // drive, so it gets no samples.
    Samples GetSamples(const IDIComm& drive) const;

    static std::string ConverToString(TimePoint time) { return TimeToText(LOG_SITE, time); }

private:
    static constexpr std::chrono::seconds kWindow{60};

    struct Counter : PerfCounterName {
        HANDLE handle = nullptr;
    };

    struct Disk {
        uint32_t driveNumber = 0;
        std::vector<Counter> counters;
        Samples samples;
    };

    static int32_t OpenCounter(HANDLE query, uint32_t driveNumber, Counter& counter);
    static void Sample(Disk& disk);

    mutable std::mutex lock_;
    std::map<DiskKey, Disk> disks_;
    platform::CounterQuery query_;  // empty until the counters are open
};

}  // namespace ostrivan
