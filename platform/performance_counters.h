// Windows' performance counters (PDH), named by paths such as "\PhysicalDisk(0 *)\Disk Reads/sec".
//
// Every result is a PDH status: 0 for success, negative for an error. A counter dies with its query. One thread at a
// time may use a query and its counters.
#pragma once

#include <cstdint>

#include "common/handle.h"

namespace ostrivan::platform {

struct IPerformanceCounters {
    virtual int32_t OpenQuery(HANDLE* query) = 0;
    virtual void CloseQuery(HANDLE query) = 0;

    // Both succeed also for an instance that does not exist; only the value tells. The first takes the path in the
    // system's language.
    virtual int32_t AddCounter(HANDLE query, const wchar_t* path, HANDLE* counter) = 0;
    virtual int32_t AddEnglishCounter(HANDLE query, const wchar_t* path, HANDLE* counter) = 0;
    virtual void RemoveCounter(HANDLE counter) = 0;

    virtual int32_t Collect(HANDLE query) = 0;
    // A rate or an average covers the time between the last two collections, so a new counter needs two.
    virtual int32_t GetValue(HANDLE counter, double* value) = 0;

protected:
    ~IPerformanceCounters() = default;
};

extern "C" IPerformanceCounters* GetPlatformPerformanceCounters();

inline IPerformanceCounters& PerformanceCounters() {
    return *GetPlatformPerformanceCounters();
}

inline void CloseCounterQuery(HANDLE query) {
    PerformanceCounters().CloseQuery(query);
}

using CounterQuery = UniqueHandle<HANDLE, CloseCounterQuery>;

}  // namespace ostrivan::platform
