#include "storage/commands/nvme/health_rows.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "common/guard.h"
#include "storage/commands/scsi/smart_table.h"

namespace ostrivan {
namespace {

constexpr const wchar_t* kLogTag = L"KivCommands";

enum Column : std::uint8_t { kByteColumn, kDescriptionColumn, kRawDataColumn, kStatusColumn };
constexpr const char* kColumnTitles[kSmartColumnCount] = {"Byte", "Description", "Raw Data", "Status"};

// Of the five warnings, only spare, reliability and read-only make the whole drive critical: a temperature passes.
constexpr std::uint8_t kAnyWarning = 0x1F;
constexpr std::uint8_t kLastingWarnings = 0x0D;
constexpr std::uint8_t kCriticalSpareBelow = 5;
constexpr std::uint8_t kFairSpareBelow = 20;

constexpr std::uint64_t kBytesPerDataUnit = 512'000;
constexpr std::uint16_t kZeroCelsius = 273;

bool IsField(const SmartHealthField& field, std::int32_t first, std::size_t size) {
    return field.first == first && field.value.size() == size;
}

std::optional<std::uint8_t> ByteField(const SmartHealthFieldTable& table, std::int32_t offset) {
    const auto field = std::ranges::find_if(table, [&](const auto& each) { return IsField(each, offset, 1); });
    return field == table.end() ? std::nullopt : std::optional(field->value[0]);
}

int32_t HealthOf(const SmartHealthField& field, uint8_t spareThreshold) {
    if (IsField(field, nvme::kCriticalWarning, 1)) {
        return field.value[0] & kAnyWarning ? kHealthCritical : kHealthGood;
    }
    if (IsField(field, nvme::kAvailableSpare, 1)) {
        const uint8_t spare = field.value[0];
        if (spare < kCriticalSpareBelow || spare < spareThreshold) return kHealthCritical;
        if (spare < kFairSpareBelow) return kHealthFair;
    }
    return kHealthGood;
}

std::string RangeText(const SmartHealthField& field) {
    const std::string first = std::to_string(field.first);
    return field.first == field.last ? first : std::to_string(field.last) + ":" + first;
}

std::string RawText(const SmartHealthField& field) {
    const std::string digits = ToHex(Bytes(field.value.rbegin(), field.value.rend()));
    const std::size_t firstDigit = digits.find_first_not_of('0');
    return firstDigit == std::string::npos ? "0" : digits.substr(firstDigit);
}

std::string CellText(const NVMeSmartHealthData& row, std::uint8_t column) {
    switch (column) {
        case kByteColumn: return RangeText(row.field);
        case kDescriptionColumn: return row.field.name;
        case kRawDataColumn: return RawText(row.field);
        default: return row.status;
    }
}

void WriteCell(const NVMeSmartHealthAttrSetter::Rows& rows, std::int8_t row, std::uint8_t column, char* buffer,
               std::uint8_t size) {
    if (column >= kSmartColumnCount) return;
    if (row < 0 || row >= std::ssize(rows)) throw std::out_of_range("invalid vector subscript");
    CopyCell(CellText(rows[row], column), buffer, size);
}

Json::Value RowJson(const NVMeSmartHealthData& row) {
    Json::Value object;
    for (std::uint8_t column = 0; column < kSmartColumnCount; ++column) {
        object[kColumnTitles[column]] = CellText(row, column);
    }
    return object;
}

}  // namespace

const char* GetSmartColumnTitle(std::int32_t column) {
    const auto index = static_cast<std::uint8_t>(column);
    return index < kSmartColumnCount ? kColumnTitles[index] : nullptr;
}

void NVMeSmartHealthAttrSetter::_SetAttrs(const SmartHealthFieldTable& table, Rows& target) {
    const std::uint8_t spareThreshold = JudgeHealth(table);
    TakeSummary(table);
    target.clear();
    for (const SmartHealthField& field : table) {
        target.push_back({field, StatusWord(HealthOf(field, spareThreshold))});
    }
}

std::uint8_t NVMeSmartHealthAttrSetter::JudgeHealth(const SmartHealthFieldTable& table) {
    const std::optional<std::uint8_t> spare = ByteField(table, nvme::kAvailableSpare);
    const std::uint8_t warnings = ByteField(table, nvme::kCriticalWarning).value_or(0);
    if (warnings & kLastingWarnings) {
        healthState = kHealthCritical;
        return 0;
    }
    if (!spare) return 0;

    const std::uint8_t threshold = ByteField(table, nvme::kSpareThreshold).value_or(0);
    if (*spare < kCriticalSpareBelow || *spare < threshold) {
        healthState = kHealthCritical;
    } else {
        healthState = *spare < kFairSpareBelow ? kHealthFair : kHealthGood;
    }
    return threshold;
}

void NVMeSmartHealthAttrSetter::TakeSummary(const SmartHealthFieldTable& table) {
    constexpr std::size_t kCounterSize = 16;
    for (const SmartHealthField& field : table) {
        const ByteView value(field.value);
        if (IsField(field, nvme::kDataUnitsWritten, kCounterSize)) {
            bytesWritten = value.Le64(0) * kBytesPerDataUnit;
        } else if (IsField(field, nvme::kPowerCycles, kCounterSize)) {
            powerCycles = value.Le32(0);
        } else if (IsField(field, nvme::kTemperature, sizeof temperature)) {
            temperature = std::max(value.Le16(0), kZeroCelsius) - kZeroCelsius;
        }
    }
}

void NVMeSmartHealthAttrSetter::GetSmartStr(std::int8_t row, std::uint8_t column, char* buffer,
                                            std::uint8_t size) const {
    Guard(LOG_SITE, [&] { WriteCell(rows, row, column, buffer, size); });
}

void NVMeSmartHealthAttrSetter::GetExtSmartStr(std::int8_t row, std::uint8_t column, char* buffer,
                                               std::uint8_t size) const {
    Guard(LOG_SITE, [&] { WriteCell(extRows, row, column, buffer, size); });
}

void NVMeSmartHealthAttrSetter::_ToJson(std::string& text) const {
    std::vector<Json::Value> objects;
    for (const Rows* table : {&rows, &extRows}) {
        for (const NVMeSmartHealthData& row : *table) objects.push_back(RowJson(row));
    }
    text += WriteSmartRows(objects);
}

}  // namespace ostrivan
