#include "storage/commands/nvme/health_fields.h"

#include <span>

namespace ostrivan {
namespace {

struct FieldPlace {
    const char* name;
    std::int32_t first;
    std::int32_t last;
};

constexpr FieldPlace kHealthFields[] = {
    {"Critical Warning", 0, 0},
    {"Temperature (K)", 1, 2},
    {"Available Spare", 3, 3},
    {"Available Spare Threshold", 4, 4},
    {"Percentage Used", 5, 5},
    {"Data Units Read", 32, 47},
    {"Data Units Written", 48, 63},
    {"Host Read Commands", 64, 79},
    {"Host Write Commands", 80, 95},
    {"Controller Busy Time", 96, 111},
    {"Power Cycles", 112, 127},
    {"Power On Hours", 128, 143},
    {"Unsafe Shutdowns", 144, 159},
    {"Media Errors", 160, 175},
    {"Number of Error Information Log Entries", 176, 191},
};

constexpr FieldPlace kTemperatureFields[] = {
    {"Warning Composite Temperature Time", 192, 195},
    {"Critical Composite Temperature Time", 196, 199},
    {"Temperature Sensor 1", 200, 201},
    {"Temperature Sensor 2", 202, 203},
    {"Temperature Sensor 3", 204, 205},
    {"Temperature Sensor 4", 206, 207},
    {"Temperature Sensor 5", 208, 209},
    {"Temperature Sensor 6", 210, 211},
    {"Temperature Sensor 7", 212, 213},
    {"Temperature Sensor 8", 214, 215},
};

constexpr FieldPlace kVendorFields[] = {
    {"Average EC", 4, 7},
    {"Max Temp (C)", 8, 11},
    {"Cur Temp (C)", 12, 15},
};

void AddFields(SmartHealthFieldTable& table, std::span<const FieldPlace> places) {
    for (const FieldPlace& place : places) {
        AddSmartHealthField(table, place.name, place.first, place.last);
    }
}

}  // namespace

SmartHealthFieldTable MakeSmartHealthFieldTable(bool withTemperatures) {
    SmartHealthFieldTable table;
    AddFields(table, kHealthFields);
    if (withTemperatures) {
        AddFields(table, kTemperatureFields);
    }
    return table;
}

SmartHealthFieldTable MakeVendorSmartFieldTable() {
    SmartHealthFieldTable table;
    AddFields(table, kVendorFields);
    return table;
}

void AddSmartHealthField(SmartHealthFieldTable& table, const char* name, std::int32_t first, std::int32_t last) {
    table.push_back({name, first, last, {}});
}

SmartHealthFieldTable FillSmartHealthFieldTable(SmartHealthFieldTable table, ByteView log) {
    for (SmartHealthField& field : table) {
        const ByteView value = log.Sub(field.first, field.last - field.first + 1);
        field.value.assign(value.begin(), value.end());
    }
    return table;
}

}  // namespace ostrivan
