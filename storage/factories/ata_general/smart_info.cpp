#include "storage/factories/ata_general/smart_info.h"

#include <iterator>

#include "storage/commands/ata/smart_commands.h"
#include "storage/commands/scsi/smart_table.h"
#include "storage/factories/ata_general/smart_attribute_names.h"

namespace ostrivan {
namespace {

constexpr size_t kOfflineCollectionStatus = 362;

struct Column {
    const char* title;
    std::string (*text)(const SmartAttributeRow& row);
};

constexpr Column kColumns[] = {
    {"ID", [](const SmartAttributeRow& row) { return std::to_string(row.id); }},
    {"Description", [](const SmartAttributeRow& row) { return std::string(SmartAttributeName(row.id)); }},
    {"Threshold", [](const SmartAttributeRow& row) { return std::to_string(row.threshold); }},
    {"Current Value", [](const SmartAttributeRow& row) { return std::to_string(row.current); }},
    {"Worst Value", [](const SmartAttributeRow& row) { return std::to_string(row.worst); }},
    {"Raw Data", [](const SmartAttributeRow& row) { return std::to_string(row.raw); }},
    {"Status", [](const SmartAttributeRow& row) { return std::string(StatusWord(row.Health())); }},
};

std::string ToJson(const std::vector<SmartAttributeRow>& rows) {
    std::vector<Json::Value> objects;
    for (const SmartAttributeRow& row : rows) {
        Json::Value& object = objects.emplace_back();
        for (const Column& column : kColumns) object[column.title] = column.text(row);
    }
    return WriteSmartRows(objects);
}

}  // namespace

int KivDevSmartInfoAta::Execute() {
    return GuardAtaCommand(LOG_SITE, [&] {
        SmartSector data;
        SmartSector thresholds;
        ATASmartDevice(Xfer()).GetSmartAttrAndThres(data, thresholds);

        dataValid_ = HasValidSmartChecksum(data);
        hasOfflineStatus_ = data[kOfflineCollectionStatus] != 0;
        rows_ = ParseSmartAttributes(data, thresholds);
        for (const SmartAttributeRow& row : rows_) TakeSummary(row);
        if (!dataValid_) rows_.clear();
        json_ = ToJson(rows_);
    });
}

void KivDevSmartInfoAta::TakeSummary(const SmartAttributeRow& row) {
    switch (row.id) {
        case SmartAttributeRow::kPowerCycles: powerCycles_ = static_cast<uint32_t>(row.raw); break;
        case SmartAttributeRow::kUsedReservedBlocks: health_ = row.Health(); break;
        case SmartAttributeRow::kAirflowTemperature: temperature_ = static_cast<int16_t>(row.raw); break;
        case SmartAttributeRow::kTotalLbasWritten:
            bytesWritten_ = row.raw * ata::kSectorSize;
            wearHealth_ = row.Health();
            break;
    }
}

int32_t KivDevSmartInfoAta::GetColumnCount() {
    return std::size(kColumns);
}

const char* KivDevSmartInfoAta::GetColumnTitle(int32_t column) {
    const auto index = static_cast<uint8_t>(column);
    return index < std::size(kColumns) ? kColumns[index].title : nullptr;
}

void KivDevSmartInfoAta::GetCell(int8_t row, uint8_t column, char* buffer, uint8_t bufferSize) {
    if (row < 0 || row >= GetRowCount() || column >= std::size(kColumns)) return;
    Guard(
        LOG_SITE, [&] { CopyCell(kColumns[column].text(rows_[row]), buffer, bufferSize); }, kBracketed);
}

}  // namespace ostrivan
