// The SMART attributes of a SATA drive as a table, as JSON text and as a summary.
#pragma once

#include <string>
#include <vector>

#include "interfaces/storage/smart_info.h"
#include "storage/commands/ata/ata_object.h"
#include "storage/factories/ata_general/smart_attributes.h"

namespace ostrivan {

class KivDevSmartInfoAta final : public AtaObject<IKivDevSMARTInfo> {
public:
    using CommandObjectOver::CommandObjectOver;

    int Execute() override;
    const char* GetSmartJson() override { return json_.c_str(); }
    uint32_t GetPowerCycleCount() override { return powerCycles_; }
    uint64_t GetTotalBytesWritten() override { return bytesWritten_; }
    int32_t GetWearHealthState() override { return wearHealth_; }
    int32_t GetHealthState() override { return health_; }
    int16_t GetTemperature() override { return temperature_; }
    int32_t GetColumnCount() override;
    int32_t GetRowCount() override { return static_cast<int32_t>(rows_.size()); }
    const char* GetColumnTitle(int32_t column) override;
    void GetCell(int8_t row, uint8_t column, char* buffer, uint8_t bufferSize) override;
    bool IsDataValid() override { return dataValid_; }
    bool HasOfflineCollectionStatus() override { return hasOfflineStatus_; }

private:
    static constexpr int16_t kNoTemperature = -1;

    void TakeSummary(const SmartAttributeRow& row);

    std::vector<SmartAttributeRow> rows_;  // empty unless the data are valid
    std::string json_;
    int32_t wearHealth_ = kHealthNone;
    int32_t health_ = kHealthNone;
    uint64_t bytesWritten_ = 0;
    uint32_t powerCycles_ = 0;
    int16_t temperature_ = kNoTemperature;
    bool dataValid_ = false;
    bool hasOfflineStatus_ = false;
};

}  // namespace ostrivan
