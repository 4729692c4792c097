#include "bench/support/process_memory.h"

#include <windows.h>

#include <psapi.h>

#include "bench/support/measure.h"
#include "common/sizes.h"

namespace ostrivan::bench {

double PrivateMebibytes() {
    PROCESS_MEMORY_COUNTERS counters{.cb = sizeof counters};
    Require(GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters), "memory figures");
    return static_cast<double>(counters.PagefileUsage) / kMiB;
}

}  // namespace ostrivan::bench
