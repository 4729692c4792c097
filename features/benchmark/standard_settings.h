// The settings of a benchmark run that nobody has chosen otherwise.
#pragma once

#include <cstdint>

#include "common/sizes.h"
#include "interfaces/disk_info/disk_info_manager.h"

namespace ostrivan::benchmark {

inline constexpr uint64_t kRuns = 5;
inline constexpr uint64_t kSmallTestRange = 50 * kMiB;
inline constexpr uint64_t kLargeTestRange = kGiB;
inline constexpr uint64_t kSequentialBlockSize = 128 * kKiB;
inline constexpr uint64_t kRandomBlockSize = 4 * kKiB;
inline constexpr uint64_t kQueueDepth = 32;

constexpr uint64_t RandomThreads(bool isNvme) {
    return isNvme ? 4 : 1;
}

// Only the exact SATA and NVMe values get the 1 GiB range. Every other value, USB and portable
// included, gets 50 MiB, which is 400 sequential blocks of 128 KiB against 8192 in the large
// range.
constexpr uint64_t TestRangeOn(int interfaceType) {
    return interfaceType == kIntfTypeSata || interfaceType == kIntfTypeNvme ? kLargeTestRange : kSmallTestRange;
}

}  // namespace ostrivan::benchmark
