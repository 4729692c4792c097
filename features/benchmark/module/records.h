// A disk's benchmark results, as they appear both in replies and in the result log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <json/value.h>

namespace ostrivan {

struct PERF_BENCH_IO_SETTING {
    uint64_t blockSize = 0;
    uint64_t queueDepth = 0;
    uint64_t threadCount = 0;
};

struct PERF_BENCH_OPTIONS {
    std::string volume;  // only its first character counts
    uint64_t runs = 0;
    uint64_t range = 0;
    PERF_BENCH_IO_SETTING seqRead;
    PERF_BENCH_IO_SETTING seqWrite;
    PERF_BENCH_IO_SETTING randRead;
    PERF_BENCH_IO_SETTING randWrite;

    static PERF_BENCH_OPTIONS Standard(uint64_t range, uint64_t randomThreads);
};

// One run.
struct PERF_BENCH_RECORD {
    std::string recordTime;  // local: "2024-05-01 13:45:10"
    double randRead = 0;
    double randWrite = 0;
    double seqRead = 0;
    double seqWrite = 0;
    PERF_BENCH_OPTIONS options;
    std::string volName;  // "(D:) Data"
    uint64_t capacity = 0;

    // Replies and the log differ only in the key of the time.
    Json::Value MakeJson(const char* timeKey) const;
    // The volume name, the capacity and the options keep their values where the object has none of the right type.
    void ReadJson(const Json::Value& object, const char* timeKey);
};

struct PERF_BENCH_RESULT_VAL {
    bool isSsd = false;  // the user interface expects these three, but nothing sets them
    bool isVelmora = false;
    bool isRemovable = false;
    std::string serialNo;
    std::string modelName;
    PERF_BENCH_RECORD latest;
    std::vector<PERF_BENCH_RECORD> records;  // newest first

    Json::Value MakeJson() const;
};

// The four kinds of measurement, and what stands for each in requests and in records.
struct MeasurementKind {
    const char* optionKey;
    const char* recordKey;
    PERF_BENCH_IO_SETTING PERF_BENCH_OPTIONS::*setting;
    double PERF_BENCH_RECORD::*speed;
};

inline constexpr MeasurementKind kMeasurementKinds[] = {
    {"sr", "SEQ_READ", &PERF_BENCH_OPTIONS::seqRead, &PERF_BENCH_RECORD::seqRead},
    {"sw", "SEQ_WRITE", &PERF_BENCH_OPTIONS::seqWrite, &PERF_BENCH_RECORD::seqWrite},
    {"rr", "RAND_READ", &PERF_BENCH_OPTIONS::randRead, &PERF_BENCH_RECORD::randRead},
    {"rw", "RAND_WRITE", &PERF_BENCH_OPTIONS::randWrite, &PERF_BENCH_RECORD::randWrite},
};

}  // namespace ostrivan
