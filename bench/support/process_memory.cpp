/*
 * Reads the process's commit charge after a first stretch of work and again after all of it, and
 * hands the two to Report.
 */
#include "bench/support/process_memory.h"

#include <windows.h>

#include <psapi.h>

#include "bench/support/measure.h"
#include "common/sizes.h"

namespace ostrivan::bench {
namespace {

double PrivateMebibytes() {
    PROCESS_MEMORY_COUNTERS counters{.cb = sizeof counters};
    Require(GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters), "memory figures");
    return static_cast<double>(counters.PagefileUsage) / kMiB;
}

}  // namespace

void CompareGrowth(const std::string& name, double goal, int first, int all, const std::function<void(int)>& runUpTo) {
    runUpTo(first);
    const double early = PrivateMebibytes();
    // Passes a total again, so the callback must go on from where it stopped.
    runUpTo(all);
    Report(name, PrivateMebibytes(), early, goal, "MiB");
}

}  // namespace ostrivan::bench
