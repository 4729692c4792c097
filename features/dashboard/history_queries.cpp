// The recorded history: how far it reaches, and its statistics over a time range that is cut into equal buckets.
#include <algorithm>
#include <span>

#include "features/dashboard/pallux.h"

namespace ostrivan {
namespace {

using namespace std::chrono_literals;

// The request decides how many there are, and each costs memory.
constexpr int64_t kMaxBuckets = 100'000;

struct Series {
    int32_t rowType;
    int64_t emptyValue;  // stands for every number of a bucket without rows
};

constexpr Series kTemperatureSeries{kTemperatureRow, -275};

std::optional<Series> PerformanceSeries(uint32_t requestedType) {
    constexpr int64_t kEmpty = -1;
    switch (requestedType) {
        case 2: return Series{kReadBytesPerSecond, kEmpty};
        case 3: return Series{kWriteBytesPerSecond, kEmpty};
        case 4: return Series{kReadQueueLength, kEmpty};
        case 5: return Series{kWriteQueueLength, kEmpty};
        default: return std::nullopt;
    }
}

TimeSpan BucketLength(uint32_t resolution) {
    switch (resolution) {
        case 1: return 1min;
        case 2: return 10min;
        case 3: return 6h;
        default: return 6s;
    }
}

// Pools rows of 60 samples each. The divisor is that of one row however many there are: the charts are scaled to that.
double Deviation(std::span<const HistRecord> rows, double mean) {
    constexpr double kSamples = 60;
    double squares = 0;
    for (const HistRecord& row : rows) {
        squares += kSamples * (row.avg - mean) * (row.avg - mean) + (kSamples - 1) * row.std * row.std;
    }
    return std::sqrt(squares / (kSamples - 1));
}

HistoryItem ItemOf(TimePoint end, std::span<const HistRecord> rows, int64_t emptyValue) {
    const std::string time = TemperatureHistory::ConverToString(end);
    if (rows.empty()) return {time, emptyValue, emptyValue, emptyValue, emptyValue, emptyValue};

    double sum = 0;
    for (const HistRecord& row : rows) sum += row.avg;
    const double mean = sum / static_cast<double>(rows.size());
    const double halfDeviation = Deviation(rows, mean) / 2;
    const int64_t min = Truncate(std::ranges::min(rows, {}, &HistRecord::min).min);
    const int64_t max = Truncate(std::ranges::max(rows, {}, &HistRecord::max).max);
    return {.time = time,
            .min = min,
            .max = max,
            .avg = Truncate(mean),
            .stdHigh = std::min(Truncate(mean + halfDeviation), max),
            .stdLow = std::max(Truncate(mean - halfDeviation), min)};
}

// Both ends count, so a row on the border between two buckets is in both.
std::span<const HistRecord> RowsBetween(const std::vector<HistRecord>& sortedRows, TimePoint start, TimePoint end) {
    const auto first = std::ranges::lower_bound(sortedRows, MinuteNumber(start), {}, &HistRecord::time);
    return {first, std::ranges::upper_bound(first, sortedRows.end(), MinuteNumber(end), {}, &HistRecord::time)};
}

// False when the request asks for too many buckets. A range that cannot be read, or runs backwards, has none.
bool AddBuckets(std::vector<HistoryItem>& items, const HistDB& history, const DiskKey& key, Series series,
                const HOMEPresMsg& request) {
    const auto start = StrToTimePoint(request.from);
    const auto end = StrToTimePoint(request.to);
    const TimeSpan length = BucketLength(request.resolution);
    const int64_t count = start && end ? (*end - *start) / length : 0;
    if (count <= 0) return true;
    if (count > kMaxBuckets) {
        LOG_ERROR(L"Too many history buckets[" << count << L"]");
        return false;
    }

    // Every select reads the whole table, so there is one for all buckets.
    const TimePoint last = *start + count * length;
    std::vector<HistRecord> rows;
    history.GetRecords(key.serialNumber, key.modelName, std::max<int64_t>(MinuteNumber(*start), 0), MinuteNumber(last),
                       series.rowType, rows);
    std::ranges::stable_sort(rows, {}, &HistRecord::time);
    for (TimePoint from = *start; from < last; from += length) {
        items.push_back(ItemOf(from + length, RowsBetween(rows, from, from + length), series.emptyValue));
    }
    return true;
}

}  // namespace

std::string Pallux::_GetTempHistoryRange(uint8_t disk) {
    return GetHistoryRange(HomeReply::kTempHistoryRange, disk, kTemperatureRow);
}

std::string Pallux::_GetPerfHistoryRange(uint8_t disk) {
    return GetHistoryRange(HomeReply::kPerfHistoryRange, disk, kReadBytesPerSecond);
}

// Without a history both ends are the current time. The reply does not name the disk.
std::string Pallux::GetHistoryRange(HomeReply kind, uint8_t disk, int32_t rowType) {
    TimePoint from = CurrentTime();
    TimePoint to = from;
    const auto drive = history_.IsOpen() ? NewDiskRecord(disk) : nullptr;
    int64_t firstMinute = 0;
    int64_t lastMinute = 0;
    if (drive &&
        history_.FindRange(drive->GetSerialNumber(), drive->GetModelName(), rowType, firstMinute, lastMinute)) {
        from = StartOfMinute(firstMinute);
        to = StartOfMinute(lastMinute);
    }
    PalluxFeatMsg reply(kind);
    reply.range = {TemperatureHistory::ConverToString(from), TemperatureHistory::ConverToString(to)};
    return reply.GetText();
}

std::string Pallux::_GetTempHistory(const HOMEPresMsg& request) {
    PalluxFeatMsg reply(HomeReply::kTempHistory, request.disk);
    const auto drive = NewDiskRecord(request.disk);
    if (drive) reply.tempHistory.limits = drive->tempThresholds;
    const DiskKey key = DiskKey::Of(drive.get());
    if (!AddBuckets(reply.tempHistory.items, history_, key, kTemperatureSeries, request)) return {};
    return reply.GetText();
}

std::string Pallux::_GetPerfHistory(const HOMEPresMsg& request) {
    PalluxFeatMsg reply(HomeReply::kPerfHistory, request.disk);
    reply.perfHistory.type = static_cast<int32_t>(request.type);
    const DiskKey key = DiskKey::Of(NewDiskRecord(request.disk).get());
    const auto series = PerformanceSeries(request.type);
    if (series && !AddBuckets(reply.perfHistory.items, history_, key, *series, request)) return {};
    return reply.GetText();
}

}  // namespace ostrivan
