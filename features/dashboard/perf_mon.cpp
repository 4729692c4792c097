#include "features/dashboard/perf_mon.h"

#include "common/owned.h"
#include "features/dashboard/wording.h"

namespace ostrivan {
namespace {

using platform::PerformanceCounters;

// Keeps the counter only when it yields a value, since adding one succeeds for any instance.
int32_t AddWorkingCounter(HANDLE query, const std::wstring& path, HANDLE& counter) {
    int32_t status = PerformanceCounters().AddCounter(query, path.c_str(), &counter);
    // Many languages of Windows translate the counters' names.
    if (status != ERROR_SUCCESS) status = PerformanceCounters().AddEnglishCounter(query, path.c_str(), &counter);
    if (status != ERROR_SUCCESS) return status;

    double value = 0;
    status = PerformanceCounters().Collect(query);
    if (status == ERROR_SUCCESS) status = PerformanceCounters().Collect(query);
    if (status == ERROR_SUCCESS) status = PerformanceCounters().GetValue(counter, &value);
    if (status != ERROR_SUCCESS) PerformanceCounters().RemoveCounter(std::exchange(counter, nullptr));
    return status;
}

}  // namespace

void PerfMon::AddDisk(const DiskKey& disk, uint32_t driveNumber) {
    const std::lock_guard lock(lock_);
    if (!query_) disks_[disk].driveNumber = driveNumber;
}

bool PerfMon::AddCounter(const DiskKey& disk, const PerfCounterName& counter) {
    const std::lock_guard lock(lock_);
    const auto known = disks_.find(disk);
    if (query_ || known == disks_.end()) return false;
    known->second.counters.push_back({counter});
    return true;
}

bool PerfMon::OpenCounters() {
    const std::lock_guard lock(lock_);
    if (query_) return false;

    platform::CounterQuery query;
    int32_t status = PerformanceCounters().OpenQuery(Out(query));
    for (auto& [key, disk] : disks_) {
        for (Counter& counter : disk.counters) {
            const auto open = [&] { status = OpenCounter(query.get(), disk.driveNumber, counter); };
            if (status == ERROR_SUCCESS) Guard(LOG_SITE, open, kStdException);
        }
    }
    if (status != ERROR_SUCCESS) {
        LOG_ERROR(L"perf counter failed to open[" << status << L"]");
        return false;
    }
    query_ = std::move(query);
    return true;
}

// A disk's instance is named by its number, followed by its drive letters if it has any.
int32_t PerfMon::OpenCounter(HANDLE query, uint32_t driveNumber, Counter& counter) {
    const std::wstring instance = L"\\PhysicalDisk(" + std::to_wstring(driveNumber);
    if (AddWorkingCounter(query, instance + L")\\" + counter.name, counter.handle) == ERROR_SUCCESS) {
        return ERROR_SUCCESS;
    }
    return AddWorkingCounter(query, instance + L" *)\\" + counter.name, counter.handle);
}

bool PerfMon::Do() {
    const std::lock_guard lock(lock_);
    if (!query_) return false;
    if (const int32_t status = PerformanceCounters().Collect(query_.get()); status != ERROR_SUCCESS) {
        LOG_ERROR(L"Failed to get perf data[" << status << L"]");
        return false;
    }
    for (auto& [key, disk] : disks_) {
        const auto sample = [&] { Sample(disk); };
        Guard(LOG_SITE, sample, kStdException);
    }
    return true;
}

void PerfMon::Sample(Disk& disk) {
    const TimePoint now = CurrentTime();
    PerfSample sample{.time = now};
    for (const Counter& counter : disk.counters) {
        double value = 0;
        if (const int32_t status = PerformanceCounters().GetValue(counter.handle, &value); status == ERROR_SUCCESS) {
            sample.values[counter.id] = value;
        } else {
            LOG_AT(LOG_SITE_AS("PerfMon::Do"), kLogVerbose, L"Failed get perf record [" << status << L"]");
        }
    }
    disk.samples.push_back(std::move(sample));
    _DropOldSamples(disk.samples, now, kWindow);
}

PerfMon::Samples PerfMon::GetSamples(const IDIComm& drive) const {
    const std::lock_guard lock(lock_);
    const auto known = disks_.find(DiskKey::Of(&drive));
    if (known == disks_.end() || std::cmp_not_equal(known->second.driveNumber, drive.GetPhysicalDriveNumber())) {
        return {};
    }
    return known->second.samples;
}

}  // namespace ostrivan
