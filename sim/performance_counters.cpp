/*
 * Plays the part of PDH for the simulated disks: a test stores values under drive number and
 * counter name, and a collection copies them into the counters of one query, where GetValue finds
 * them. Paths are taken apart once, when a counter is added, but drives are looked up at
 * collection time. A query handle is a running number and a counter handle the address of a list
 * node. One mutex guards the values, the queries and the counters.
 */
#include "sim/performance_counters.h"

#include <pdhmsg.h>

#include <algorithm>
#include <regex>

namespace ostrivan::sim {
namespace {

// The counters of the object, as Windows' performance monitor lists them.
const std::wregex kPath(
    LR"(\\PhysicalDisk\((\d+)( \*)?\)\\()"
    LR"(% (Disk|Disk Read|Disk Write|Idle) Time|Avg\. Disk (Bytes|sec)/(Read|Transfer|Write)|)"
    LR"((Avg\. Disk|Avg\. Disk Read|Avg\. Disk Write|Current Disk) Queue Length|)"
    LR"(Disk (Bytes|Read Bytes|Write Bytes|Reads|Transfers|Writes)/sec|Split IO/Sec))");

}  // namespace

void PerformanceCounters::Set(const Drive& drive, const std::wstring& name, std::optional<double> value) {
    const std::lock_guard lock(mutex_);
    // An empty optional is stored, not erased, because Measure reads a missing entry as 0 and a
    // stored empty one as unreadable.
    values_[{drive.number, name}] = value;
}

size_t PerformanceCounters::CounterCount() const {
    const std::lock_guard lock(mutex_);
    return counters_.size();
}

int32_t PerformanceCounters::OpenQuery(HANDLE* query) {
    if (const int32_t error = openError) return error;
    const std::lock_guard lock(mutex_);
    // Counting up first makes the first handle 1, so it differs from a null handle.
    queries_.insert(++lastQuery_);
    *query = reinterpret_cast<HANDLE>(lastQuery_);
    computer_.HandleOpened();
    return ERROR_SUCCESS;
}

void PerformanceCounters::CloseQuery(HANDLE query) {
    const std::lock_guard lock(mutex_);
    // The counters go with their query; a handle to one of them then gets PDH_INVALID_HANDLE from
    // GetValue.
    counters_.remove_if([&](const Counter& counter) { return counter.query == query; });
    queries_.erase(reinterpret_cast<uintptr_t>(query));
    computer_.HandleClosed();
}

int32_t PerformanceCounters::AddCounter(HANDLE query, const wchar_t* path, HANDLE* counter) {
    if (localised) return PDH_CSTATUS_NO_OBJECT;
    return AddEnglishCounter(query, path, counter);
}

int32_t PerformanceCounters::AddEnglishCounter(HANDLE query, const wchar_t* path, HANDLE* counter) {
    const std::lock_guard lock(mutex_);
    if (!IsOpen(query)) return PDH_INVALID_HANDLE;
    std::wcmatch parts;
    // For "\PhysicalDisk(1 *)\Disk Read Bytes/sec" group 1 is the drive number 1, group 2 the " *"
    // that makes it a wildcard, and group 3 the counter name. The drive itself is not checked
    // here, so a path to a missing drive is accepted and just gets no value.
    if (!std::regex_match(path, parts, kPath)) return PDH_CSTATUS_NO_COUNTER;
    *counter = &counters_.emplace_back(query, Source(std::stoul(parts[1]), parts[3]), parts[2].matched);
    return ERROR_SUCCESS;
}

void PerformanceCounters::RemoveCounter(HANDLE counter) {
    const std::lock_guard lock(mutex_);
    // The list keeps its nodes in place, so a counter's address stays its handle while others are
    // added and removed.
    counters_.remove_if([&](const Counter& known) { return &known == counter; });
}

int32_t PerformanceCounters::Collect(HANDLE query) {
    if (const int32_t error = collectError) return error;
    const std::lock_guard lock(mutex_);
    if (!IsOpen(query)) return PDH_INVALID_HANDLE;
    for (Counter& counter : counters_) {
        if (counter.query != query) continue;
        // Counted even when no value comes of it, since GetValue asks for two collections of this
        // counter, not of the query.
        ++counter.collections;
        counter.value = Measure(counter);
    }
    return ERROR_SUCCESS;
}

int32_t PerformanceCounters::GetValue(HANDLE counter, double* value) {
    const std::lock_guard lock(mutex_);
    const auto known = std::ranges::find_if(counters_, [&](const Counter& each) { return &each == counter; });
    if (known == counters_.end()) return PDH_INVALID_HANDLE;
    // After one collection there is no reading yet, even if a value is set; a counter added late
    // needs two collections of its own.
    if (known->collections < 2 || !known->value) return PDH_INVALID_DATA;
    *value = *known->value;
    return ERROR_SUCCESS;
}

bool PerformanceCounters::IsOpen(HANDLE query) const {
    return queries_.contains(reinterpret_cast<uintptr_t>(query));
}

std::optional<double> PerformanceCounters::Measure(const Counter& counter) const {
    const uint32_t number = counter.source.first;
    const bool hasLetters = !drivesWithoutLetters.contains(number);
    // Evaluated anew at each collection: with letters on drive 1, "(1 *)" gets a value and "(1)"
    // none, and a drive that has gone takes its value with it.
    if (!computer_.FindDrive(number) || counter.wildcard != hasLetters) return std::nullopt;
    const auto set = values_.find(counter.source);
    return set == values_.end() ? 0.0 : set->second;
}

extern "C" platform::IPerformanceCounters* GetPlatformPerformanceCounters() {
    return &Computer::Current().Component<PerformanceCounters>();
}

}  // namespace ostrivan::sim
