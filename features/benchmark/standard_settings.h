// The settings of a benchmark run that nobody has chosen otherwise.
#pragma once

#include <cstdint>

#include "interfaces/disk_info/disk_info_manager.h"

namespace ostrivan::benchmark {

inline constexpr uint64_t kRuns = 5;
inline constexpr uint64_t kSmallTestRange = 50 << 20;
inline constexpr uint64_t kLargeTestRange = 1 << 30;
inline constexpr uint64_t kSequentialBlockSize = 128 << 10;
inline constexpr uint64_t kRandomBlockSize = 4 << 10;
inline constexpr uint64_t kQueueDepth = 32;

constexpr uint64_t RandomThreads(bool isNvme) {
    return isNvme ? 4 : 1;
}

constexpr uint64_t TestRangeOn(int interfaceType) {
    return interfaceType == kIntfTypeSata || interfaceType == kIntfTypeNvme ? kLargeTestRange : kSmallTestRange;
}

}  // namespace ostrivan::benchmark
