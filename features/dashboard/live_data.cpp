// The live charts: the samples in memory, extended to the chart's length.
#include <algorithm>

#include "features/dashboard/pallux.h"

namespace ostrivan {
namespace {

using namespace std::chrono_literals;

enum LiveType : uint32_t { kTenMinutes = 1, kOneHour = 2, kOneDay = 3 };

struct Spacing {
    TimeSpan length;
    TimeSpan step;
};

Spacing TemperatureChart(uint32_t liveType) {
    switch (liveType) {
        case kTenMinutes: return {10min, 1s};
        case kOneDay: return {24h, 144s};
        default: return {1h, 6s};
    }
}

// The part of a performance chart for which no samples are kept.
Spacing PerformanceFiller(uint32_t liveType) {
    switch (liveType) {
        case kOneHour: return {1h - 10min, 6s};
        case kOneDay: return {24h - 10min, 171s};
        default: return {};
    }
}

// In the order of a filler entry.
constexpr PerfCounter kLiveCounters[] = {kReadBytesPerSecond, kWriteBytesPerSecond, kReadQueueLength, kWriteQueueLength,
                                         kPercentDiskTime};

void AddStoredPoints(LIVE_TEMP_DATA& chart, const std::vector<HistRecord>& rows, int64_t lastMinute, TimeSpan step) {
    const TimePoint now = CurrentTime();
    const auto gap = static_cast<uint64_t>(MinuteNumber(now + step) - MinuteNumber(now));
    int64_t previous = lastMinute;
    for (const HistRecord& row : rows) {
        // Unsigned, so that a row from before `previous` counts as far from it.
        if (static_cast<uint64_t>(row.time - previous) <= gap) continue;
        chart.points.push_back(
            {TemperatureHistory::ConverToString(StartOfMinute(row.time)), static_cast<uint16_t>(Truncate(row.avg))});
        previous = row.time;
    }
}

void AddRecentPoints(LIVE_TEMP_DATA& chart, const TemperatureHistory::Samples& samples, TimeSpan step) {
    TimePoint previous = samples.front().time;
    for (const TemperatureSample& sample : samples) {
        if (sample.time - previous < step) continue;
        chart.points.push_back({TemperatureHistory::ConverToString(sample.time), sample.temperature});
        previous = sample.time;
    }
}

void AddFiller(LIVE_PERF_DATA& chart, TimePoint end, Spacing filler) {
    std::vector<LIVE_PERF_DATA::Record> zeros;
    for (const PerfCounter id : kLiveCounters) zeros.emplace_back(id, 0.0);
    for (TimePoint time = end - filler.length; time < end; time += filler.step) {
        chart.entries.push_back({PerfMon::ConverToString(time), zeros});
    }
}

LIVE_PERF_DATA::Entry EntryOf(const PerfSample& sample) {
    LIVE_PERF_DATA::Entry entry{.time = PerfMon::ConverToString(sample.time)};
    for (const auto& [id, value] : sample.values) {
        if (std::ranges::count(kLiveCounters, id)) entry.records.emplace_back(id, value);
    }
    return entry;
}

}  // namespace

std::string Pallux::_GetLiveTemperature(uint8_t disk, uint32_t liveType) {
    PalluxFeatMsg reply(HomeReply::kLiveTemperature, disk);
    const auto drive = NewDiskRecord(disk);
    if (drive) reply.liveTemperature.limits = drive->tempThresholds;

    const DiskKey key = DiskKey::Of(drive.get());
    if (const auto samples = temperatures_.Get(key); !samples.empty()) {
        const Spacing chart = TemperatureChart(liveType);
        const TimePoint last = samples.back().time;
        std::vector<HistRecord> rows;
        history_.GetRecords(key.serialNumber, key.modelName, MinuteNumber(last - chart.length), MinuteNumber(last),
                            kTemperatureRow, rows);
        AddStoredPoints(reply.liveTemperature, rows, MinuteNumber(last), chart.step);
        AddRecentPoints(reply.liveTemperature, samples, chart.step);
    }
    return reply.GetText();
}

std::string Pallux::_GetLivePerformance(uint8_t disk, uint32_t liveType) {
    PalluxFeatMsg reply(HomeReply::kLivePerformance, disk);
    const auto drive = NewDiskRecord(disk);
    const auto samples = drive ? perfMon_.GetSamples(*drive) : PerfMon::Samples();
    if (!samples.empty()) AddFiller(reply.livePerformance, samples.front().time, PerformanceFiller(liveType));
    for (const PerfSample& sample : samples) reply.livePerformance.entries.push_back(EntryOf(sample));
    return reply.GetText();
}

}  // namespace ostrivan
