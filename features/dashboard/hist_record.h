#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ostrivan {

// Any other type of row is the id of a performance counter.
inline constexpr int32_t kTemperatureRow = 80;

// One minute of one quantity of one drive.
struct HistRecord {
    int64_t time = 0;  // minute number
    int32_t type = 0;
    int32_t highTempCount = 0;  // samples above the drive's high limit
    double min = 0;
    double max = 0;
    double avg = 0;
    double std = 0;
};

// Toward zero. Defined for every value, since a damaged database may hold any.
inline int64_t Truncate(double value) {
    constexpr double kLimit = 0x1p62;
    return std::isnan(value) ? 0 : static_cast<int64_t>(std::clamp(value, -kLimit, kLimit));
}

}  // namespace ostrivan
