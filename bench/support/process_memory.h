// What a Windows benchmark's process holds, for the lines that measure what a leak makes grow.
#pragma once

#include <functional>
#include <string>

namespace ostrivan::bench {

// Runs `runUpTo` to `first` steps and then to `all`, and reports the memory that the process has committed for itself
// after all of them against that after the first, in MiB.
void CompareGrowth(const std::string& name, double goal, int first, int all, const std::function<void(int)>& runUpTo);

}  // namespace ostrivan::bench
