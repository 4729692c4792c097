/*
 * Converts a benchmark record to and from JSON and builds the standard options. Writing and
 * reading walk the same list of keys in ForEachCount, so a count added there is handled in both
 * directions. The caller supplies the key of the time, which lets replies and the log share this
 * code.
 */
#include "features/benchmark/module/records.h"

#include "common/json.h"
#include "features/benchmark/standard_settings.h"

namespace ostrivan {
namespace {

// Calls `visit(key, field)` for each of a record's counts and sizes.
template <class Record, class Visit>
void ForEachCount(Record& record, Visit visit) {
    // Record is deduced as const for MakeJson and as mutable for ReadJson, so the visitor gets the
    // fields to read or to fill.
    visit("CAPACITY", record.capacity);
    visit("TEST_RANGE", record.options.range);
    visit("MEASUREMENT_COUNT", record.options.runs);
    for (const MeasurementKind& kind : kMeasurementKinds) {
        // "SEQ_READ" alone is the key of the speed; with a suffix it becomes, for example,
        // "SEQ_READ_CHUNK_SIZE".
        const std::string prefix = kind.recordKey;
        auto& setting = record.options.*kind.setting;
        visit(prefix + "_CHUNK_SIZE", setting.blockSize);
        visit(prefix + "_QUEUE_DEPTH", setting.queueDepth);
        visit(prefix + "_THREAD_COUNT", setting.threadCount);
    }
}

}  // namespace

PERF_BENCH_OPTIONS PERF_BENCH_OPTIONS::Standard(uint64_t range, uint64_t randomThreads) {
    // Sequential access has one thread whatever the disk; randomThreads affects only the random
    // settings.
    const PERF_BENCH_IO_SETTING sequential{benchmark::kSequentialBlockSize, benchmark::kQueueDepth, 1};
    const PERF_BENCH_IO_SETTING random{benchmark::kRandomBlockSize, benchmark::kQueueDepth, randomThreads};
    return {.runs = benchmark::kRuns,
            .range = range,
            .seqRead = sequential,
            .seqWrite = sequential,
            .randRead = random,
            .randWrite = random};
}

Json::Value PERF_BENCH_RECORD::MakeJson(const char* timeKey) const {
    Json::Value object;
    object[timeKey] = recordTime;
    object["VOL_NAME"] = volName;
    for (const MeasurementKind& kind : kMeasurementKinds) object[kind.recordKey] = this->*kind.speed;
    ForEachCount(*this, [&](const std::string& key, uint64_t count) { object[key] = count; });
    return object;
}

// Speeds and time are overwritten in any case: a missing one becomes 0 or empty, and one of the
// wrong type throws. Defaults for the other fields must be set before the call.
void PERF_BENCH_RECORD::ReadJson(const Json::Value& object, const char* timeKey) {
    for (const MeasurementKind& kind : kMeasurementKinds) this->*kind.speed = object[kind.recordKey].asDouble();
    recordTime = object[timeKey].asString();
    if (object["VOL_NAME"].isString()) volName = object["VOL_NAME"].asString();
    ForEachCount(*this, [&](const std::string& key, uint64_t& count) { GetUInt64FromJson(object[key], &count); });
}

}  // namespace ostrivan
