#include "platform/performance_counters.h"

#include <pdh.h>

namespace ostrivan::platform {
namespace {

class WindowsPerformanceCounters final : public IPerformanceCounters {
public:
    int32_t OpenQuery(HANDLE* query) override { return PdhOpenQueryW(/*live data*/ nullptr, 0, query); }
    void CloseQuery(HANDLE query) override { PdhCloseQuery(query); }

    int32_t AddCounter(HANDLE query, const wchar_t* path, HANDLE* counter) override {
        return PdhAddCounterW(query, path, 0, counter);
    }
    int32_t AddEnglishCounter(HANDLE query, const wchar_t* path, HANDLE* counter) override {
        return PdhAddEnglishCounterW(query, path, 0, counter);
    }
    void RemoveCounter(HANDLE counter) override { PdhRemoveCounter(counter); }

    int32_t Collect(HANDLE query) override { return PdhCollectQueryData(query); }

    int32_t GetValue(HANDLE counter, double* value) override {
        PDH_FMT_COUNTERVALUE formatted{};
        const PDH_STATUS status = PdhGetFormattedCounterValue(counter, PDH_FMT_DOUBLE, nullptr, &formatted);
        if (status == ERROR_SUCCESS) *value = formatted.doubleValue;
        return status;
    }
};

constinit WindowsPerformanceCounters windowsPerformanceCounters;

}  // namespace

IPerformanceCounters* GetPlatformPerformanceCounters() {
    return &windowsPerformanceCounters;
}

}  // namespace ostrivan::platform
