// Condenses a drive's samples of the last minute into history rows.
#include <algorithm>
#include <numeric>

#include "features/dashboard/pallux.h"
#include "features/dashboard/wording.h"

namespace ostrivan {
namespace {

// For at least one value. The deviation is that of the population.
HistRecord RowOf(int64_t minute, int32_t type, const std::vector<double>& values) {
    const auto count = static_cast<double>(values.size());
    const double mean = std::accumulate(values.begin(), values.end(), 0.0) / count;
    double squares = 0;
    for (const double value : values) squares += (value - mean) * (value - mean);
    const auto [min, max] = std::ranges::minmax(values);
    return {.time = minute, .type = type, .min = min, .max = max, .avg = mean, .std = std::sqrt(squares / count)};
}

std::vector<double> NewestTemperatures(const TemperatureHistory::Samples& samples) {
    constexpr size_t kCount = 61;
    std::vector<double> values;
    for (auto sample = samples.rbegin(); sample != samples.rend() && values.size() < kCount; ++sample) {
        values.push_back(sample->temperature);
    }
    return values;
}

std::vector<double> ValuesOf(int32_t counter, const PerfMon::Samples& samples) {
    std::vector<double> values;
    for (const PerfSample& sample : samples) {
        if (const auto value = sample.values.find(counter); value != sample.values.end()) {
            values.push_back(value->second);
        }
    }
    return values;
}

}  // namespace

void Pallux::InsertTempToDB(const IDIComm& drive, int64_t minute) {
    const auto insert = [&] {
        const DiskKey key = DiskKey::Of(&drive);
        const std::vector<double> values = NewestTemperatures(temperatures_.Get(key));
        if (values.empty()) return;
        HistRecord row = RowOf(minute, kTemperatureRow, values);
        if (const int32_t limit = drive.tempThresholds.high; limit != 0) {  // 0: not set yet
            row.highTempCount =
                static_cast<int32_t>(std::ranges::count_if(values, [&](double value) { return value > limit; }));
        }
        history_.Add(key, row);
    };
    Guard(LOG_SITE, insert, kStdException);
}

// One row for each counter that the oldest sample has.
void Pallux::InsertPerfToDB(const IDIComm& drive, int64_t minute) {
    const auto insert = [&] {
        const PerfMon::Samples samples = perfMon_.GetSamples(drive);
        if (samples.empty()) return;
        for (const auto& [counter, value] : samples.front().values) {
            history_.Add(DiskKey::Of(&drive), RowOf(minute, counter, ValuesOf(counter, samples)));
        }
    };
    Guard(LOG_SITE, insert, kStdException);
}

}  // namespace ostrivan
