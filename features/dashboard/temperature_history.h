#pragma once

#include <deque>
#include <map>
#include <mutex>

#include "features/dashboard/disk_key.h"
#include "features/dashboard/time_points.h"

namespace ostrivan {

struct TemperatureSample {
    TimePoint time;
    uint16_t temperature;  // degrees Celsius
};

// Each drive's temperatures of the last ten minutes. The monitoring thread adds; any thread may get.
class TemperatureHistory {
public:
    using Samples = std::deque<TemperatureSample>;  // oldest first

    // With the time stamp `now`.
    void AddSample(const DiskKey& disk, uint16_t temperature);
    Samples Get(const DiskKey& disk) const;

    static std::string ConverToString(TimePoint time) { return TimeToText(LOG_SITE, time); }

    TimePoint now;  // of the current cycle; the monitoring thread's alone

private:
    static constexpr std::chrono::seconds kWindow{600};

    mutable std::mutex mutex_;
    std::map<DiskKey, Samples> samples_;
};

}  // namespace ostrivan
