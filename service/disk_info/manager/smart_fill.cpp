// Copies a SMART reading out of the command object that made it. Nothing is sent to the drive here.
#include <cstring>

#include "service/disk_info/manager/disk_info_manager.h"

namespace ostrivan {
namespace {

constexpr uint8_t kCellSize = 100;

constexpr struct {
    int32_t reported;
    int32_t alertLevel;
    int32_t healthState;
} kStates[] = {
    {kHealthGood, kAlertLevelGood, kHealthStateGood},
    {kHealthFair, kAlertLevelWarning, kHealthStateWarning},
    {kHealthCritical, kAlertLevelBad, kHealthStateBad},
};

std::string CellText(IKivDevSMARTInfo& smart, uint8_t row, uint8_t column) {
    char text[kCellSize] = {};
    smart.GetCell(static_cast<int8_t>(row), column, text, kCellSize);
    return {text, strnlen(text, kCellSize)};
}

void FillTable(SmartInfoCommon& record, IKivDevSMARTInfo& smart) {
    record.rowCount = static_cast<uint8_t>(smart.GetRowCount());
    record.columnCount = static_cast<uint8_t>(smart.GetColumnCount());
    for (uint8_t column = 0; column < record.columnCount; ++column) {
        const char* title = smart.GetColumnTitle(column);
        record.columnTitles.emplace_back(title ? title : "Unknown");
    }
    for (uint8_t row = 0; row < record.rowCount; ++row) {
        for (uint8_t column = 0; column < record.columnCount; ++column)
            record.cells.push_back(CellText(smart, row, column));
    }
}

}  // namespace

void DiskInfoManager::_FillSmartInfo(IKivDevSMARTInfo& smart, int disk, const Sources& sources) {
    SmartInfoCommon record(disk);
    FillTable(record, smart);
    record.smartText = smart.GetSmartJson();
    record.powerCycleCount = static_cast<int32_t>(smart.GetPowerCycleCount());
    record.bytesWritten = smart.GetTotalBytesWritten();
    for (const auto& state : kStates) {
        if (smart.GetWearHealthState() == state.reported) record.alertLevel = state.alertLevel;
        if (smart.GetHealthState() == state.reported) record.healthState = state.healthState;
    }
    record.temperature = smart.GetTemperature();
    record.dataValid = smart.IsDataValid();
    WriteUnlessRescanned(sources, [&] { smart_.Store(std::move(record)); });
}

}  // namespace ostrivan
