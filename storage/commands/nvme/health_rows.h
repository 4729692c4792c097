// Turns the fields of an NVMe drive's health log into the rows that the user sees, a health state and a summary.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "interfaces/storage/smart_info.h"
#include "storage/commands/nvme/health_fields.h"

namespace ostrivan {

inline constexpr std::int32_t kSmartColumnCount = 4;

// Null for a column without a title. Only the number's low 8 bits count.
const char* GetSmartColumnTitle(std::int32_t column);

struct NVMeSmartHealthData {
    SmartHealthField field;
    const char* status = nullptr;
};

class NVMeSmartHealthAttrSetter {
public:
    using Rows = std::vector<NVMeSmartHealthData>;

    // Replaces `target`, which is `rows` or `extRows`. The state and the summary values change only where the table
    // has the fields from which they come.
    void _SetAttrs(const SmartHealthFieldTable& table, Rows& target);

    // Write a cell's text, cut to fit and terminated. A cell outside the table leaves the buffer as it was.
    void GetSmartStr(std::int8_t row, std::uint8_t column, char* buffer, std::uint8_t size) const;
    void GetExtSmartStr(std::int8_t row, std::uint8_t column, char* buffer, std::uint8_t size) const;

    // Appends an object with one member for each row of both tables. Every member has the empty name, which is what
    // the user interface expects.
    void _ToJson(std::string& text) const;

    Rows rows;
    Rows extRows;  // of the vendor's SMART page
    std::int32_t healthState = kHealthNone;
    std::uint64_t bytesWritten = 0;
    std::uint32_t powerCycles = 0;
    std::uint16_t temperature = 0;  // degrees Celsius

private:
    // Sets the health state. Answers the spare threshold, or 0 when the state was decided without it.
    std::uint8_t JudgeHealth(const SmartHealthFieldTable& table);
    void TakeSummary(const SmartHealthFieldTable& table);
};

}  // namespace ostrivan
