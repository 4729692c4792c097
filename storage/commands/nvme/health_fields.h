// A log page as a table of named fields: the SMART / Health Information log, and our drives' own SMART page.
#pragma once

#include <cstdint>
#include <vector>

#include "common/bytes.h"

namespace ostrivan {

namespace nvme {

inline constexpr std::uint32_t kHealthLogSize = 512;
inline constexpr std::uint32_t kVendorSmartPageSize = 512;

// Where the fields that are judged or summed up begin in the health log.
inline constexpr std::int32_t kCriticalWarning = 0;
inline constexpr std::int32_t kTemperature = 1;
inline constexpr std::int32_t kAvailableSpare = 3;
inline constexpr std::int32_t kSpareThreshold = 4;
inline constexpr std::int32_t kDataUnitsWritten = 48;
inline constexpr std::int32_t kPowerCycles = 112;

}  // namespace nvme

struct SmartHealthField {
    const char* name = nullptr;
    std::int32_t first = 0;
    std::int32_t last = 0;            // inclusive
    std::vector<std::uint8_t> value;  // little-endian, as in the log
};

using SmartHealthFieldTable = std::vector<SmartHealthField>;

// The tables come without values.
SmartHealthFieldTable MakeSmartHealthFieldTable(bool withTemperatures);
SmartHealthFieldTable MakeVendorSmartFieldTable();

void AddSmartHealthField(SmartHealthFieldTable& table, const char* name, std::int32_t first, std::int32_t last);

// The table with every value taken from `log`.
SmartHealthFieldTable FillSmartHealthFieldTable(SmartHealthFieldTable table, ByteView log);

}  // namespace ostrivan
