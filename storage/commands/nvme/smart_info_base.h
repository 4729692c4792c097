// The accessors of every SMART object for an NVMe drive. A derived class adds Execute: how the log is fetched.
#pragma once

#include <string>

#include "interfaces/storage/smart_info.h"
#include "storage/commands/nvme/health_rows.h"

namespace ostrivan {

class NVMeSmartInfoBase : public Implements<IKivDevSMARTInfo> {
public:
    const char* GetSmartJson() override { return json_.c_str(); }
    uint32_t GetPowerCycleCount() override { return setter_.powerCycles; }
    uint64_t GetTotalBytesWritten() override { return setter_.bytesWritten; }
    int32_t GetWearHealthState() override { return kHealthNone; }
    int32_t GetHealthState() override { return setter_.healthState; }
    int16_t GetTemperature() override { return static_cast<int16_t>(setter_.temperature); }
    int32_t GetColumnCount() override { return kSmartColumnCount; }
    int32_t GetRowCount() override { return static_cast<int32_t>(setter_.rows.size()); }
    const char* GetColumnTitle(int32_t column) override { return GetSmartColumnTitle(column); }
    void GetCell(int8_t row, uint8_t column, char* buffer, uint8_t bufferSize) override {
        setter_.GetSmartStr(row, column, buffer, bufferSize);
    }
    bool IsDataValid() override { return true; }
    bool HasOfflineCollectionStatus() override { return true; }

protected:
    void RebuildJson() {
        json_.clear();
        setter_._ToJson(json_);
    }

    NVMeSmartHealthAttrSetter setter_;

private:
    std::string json_;
};

}  // namespace ostrivan
