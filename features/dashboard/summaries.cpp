// A drive's entries in the summary files: its previous entry, extended by the history rows that have come since.
#include <algorithm>
#include <limits>
#include <optional>

#include "common/json.h"
#include "features/dashboard/pallux.h"
#include "features/dashboard/summary_files.h"

namespace ostrivan {
namespace {

// The outside reader knows these spellings.
constexpr struct {
    const char* name;
    PerfCounter id;
} kReportedCounters[] = {
    {"Perc_disk_read_time", kPercentReadTime},       {"Perc_disk_write_time", kPercentWriteTime},
    {"Avg_disk_queue_length", kQueueLength},         {"Disk_read_per_sec", kReadsPerSecond},
    {"Disk_transfer_pers_sec", kTransfersPerSecond}, {"Disk_writes_per_sec", kWritesPerSecond},
};

struct MemberNames {
    const char* min;
    const char* max;
    const char* avg;
};

constexpr MemberNames kTemperatureNames{"min_Temperature", "max_Temperature", "avg_Temperature"};
constexpr MemberNames kCounterNames{"min", "max", "avg"};
constexpr char kRowCount[] = "number_of_samples";
constexpr char kHighCount[] = "highTempCount";

// Of history rows, each of which weighs the same.
struct Aggregate {
    double min = std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::lowest();
    double avg = 0;
    int64_t rowCount = 0;

    static Aggregate Read(const Json::Value& json, const MemberNames& names) {
        if (json.isNull()) return {};
        return {json[names.min].asDouble(), json[names.max].asDouble(), json[names.avg].asDouble(),
                std::max(json[kRowCount].asInt(), 0)};
    }

    void Write(Json::Value& json, const MemberNames& names) const {
        json[names.min] = min;
        json[names.max] = max;
        json[names.avg] = avg;
        json[kRowCount] = rowCount;
    }

    // For at least one row. The earlier rows weigh in only when their average is above zero.
    void Extend(const std::vector<HistRecord>& rows) {
        double sum = 0;
        for (const HistRecord& row : rows) {
            min = std::min(min, row.min);
            max = std::max(max, row.max);
            sum += row.avg;
        }
        const double weight = avg > std::numeric_limits<double>::epsilon() ? static_cast<double>(rowCount) : 0;
        avg = (weight * avg + sum) / (weight + static_cast<double>(rows.size()));
        rowCount += std::ssize(rows);
    }
};

Json::Value NewEntry(const DiskKey& key, const SummaryBase& base, uint64_t now) {
    Json::Value entry;
    entry["starttime"] = base.startTime;
    entry["endtime"] = now;
    entry["serial_number"] = key.serialNumber;
    entry["model_name"] = key.modelName;
    return entry;
}

}  // namespace

// False when there is no new row. A previous entry with a value of the wrong type is a standard error, and only what
// goes wrong while the new entry is built counts as a JSON error.
bool Pallux::GetTempDetails(const DiskKey& key, uint8_t disk, std::string& text) {
    const MemberNames& names = kTemperatureNames;
    struct Previous {
        Aggregate aggregate;
        int64_t highCount;
    };
    const auto base = ReadSummaryBase(LOG_SITE, kTemperatureSummaries, key, disk,
                                      {names.min, names.max, names.avg, kRowCount, kHighCount});
    if (!base) return false;
    const std::optional<Previous> previous = Guard(LOG_SITE, std::nullopt, [&]() -> std::optional<Previous> {
        return Previous{Aggregate::Read(base->previous, names), base->previous[kHighCount].asInt()};
    });
    if (!previous) return false;

    const auto build = [&] {
        const uint64_t now = MinuteNumber(CurrentTime());
        std::vector<HistRecord> rows;
        history_.GetRecords(key.serialNumber, key.modelName, base->firstNewMinute, now, kTemperatureRow, rows);
        if (rows.empty()) return false;

        Aggregate aggregate = previous->aggregate;
        aggregate.Extend(rows);
        int64_t highCount = previous->highCount;
        for (const HistRecord& row : rows) highCount += row.highTempCount;

        Json::Value entry = NewEntry(key, *base, now);
        aggregate.Write(entry, names);
        entry[kHighCount] = highCount;
        text = WriteJson(entry);
        return true;
    };
    return Guard(LOG_SITE, false, build, kUnexpectedJson);
}

// False when no counter has a new row. One without is left out, whatever the previous entry said of it.
bool Pallux::GetPerfDetails(const DiskKey& key, uint8_t disk, std::string& text) {
    const auto base = ReadSummaryBase(LOG_SITE, kPerformanceSummaries, key, disk);
    if (!base) return false;
    const uint64_t now = MinuteNumber(CurrentTime());
    Json::Value entry = NewEntry(key, *base, now);
    bool anyCounter = false;
    for (const auto& [name, id] : kReportedCounters) {
        std::vector<HistRecord> rows;
        history_.GetRecords(key.serialNumber, key.modelName, base->firstNewMinute, now, id, rows);
        if (rows.empty()) continue;

        const MemberNames& names = kCounterNames;
        const Json::Value previous = ParseNested(base->previous[name], {names.min, names.max, names.avg, kRowCount});
        Aggregate aggregate = Aggregate::Read(previous, names);
        aggregate.Extend(rows);
        Json::Value counter;
        aggregate.Write(counter, names);
        entry[name] = WriteJson(counter);
        anyCounter = true;
    }
    text = WriteJson(entry);
    return anyCounter;
}

}  // namespace ostrivan
