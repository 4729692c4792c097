// The simulated computer's "PhysicalDisk" performance counters. Each reads 0 until a test sets it:
//
//     computer.Component<sim::PerformanceCounters>().Set(drive, L"Disk Read Bytes/sec", 3.5e9);
#pragma once

#include <atomic>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "platform/performance_counters.h"
#include "sim/computer.h"

namespace ostrivan::sim {

class PerformanceCounters final : public platform::IPerformanceCounters {
public:
    explicit PerformanceCounters(Computer& computer) : computer_(computer) {}

    // Windows names a disk's instance by its number and its drive letters, "1 D: E:", which the path "(1 *)" matches
    // and "(1)" does not. For the drive numbers in here it is the other way round. Set it before the product looks.
    std::set<uint32_t> drivesWithoutLetters;
    // As on a Windows in another language, where AddCounter does not know the English names.
    std::atomic<bool> localised = false;
    std::atomic<int32_t> openError = 0;
    std::atomic<int32_t> collectError = 0;

    // From the next collection on. Without a value the counter cannot be read.
    void Set(const Drive& drive, const std::wstring& name, std::optional<double> value);
    // In all open queries.
    size_t CounterCount() const;

    int32_t OpenQuery(HANDLE* query) override;
    void CloseQuery(HANDLE query) override;
    int32_t AddCounter(HANDLE query, const wchar_t* path, HANDLE* counter) override;
    int32_t AddEnglishCounter(HANDLE query, const wchar_t* path, HANDLE* counter) override;
    void RemoveCounter(HANDLE counter) override;
    int32_t Collect(HANDLE query) override;
    int32_t GetValue(HANDLE counter, double* value) override;

private:
    using Source = std::pair<uint32_t, std::wstring>;  // drive number and counter name

    struct Counter {
        HANDLE query;
        Source source;
        bool wildcard;
        int collections = 0;
        std::optional<double> value;
    };

    // These need the lock.
    bool IsOpen(HANDLE query) const;
    std::optional<double> Measure(const Counter& counter) const;

    Computer& computer_;
    mutable std::mutex mutex_;
    std::map<Source, std::optional<double>> values_;
    std::set<uintptr_t> queries_;
    uintptr_t lastQuery_ = 0;
    std::list<Counter> counters_;
};

}  // namespace ostrivan::sim
