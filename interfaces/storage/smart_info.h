// A drive's SMART state as a table, as JSON text and as a few summary values. The caller owns the object and uses it
// from one thread at a time: `Execute` reads the drive, the accessors return what it stored.
#pragma once

#include <cstdint>

#include "interfaces/storage/command_object.h"

namespace ostrivan {

// What `GetWearHealthState` and `GetHealthState` answer.
inline constexpr int32_t kHealthNone = 0;
inline constexpr int32_t kHealthCritical = 1;
inline constexpr int32_t kHealthFair = 2;
inline constexpr int32_t kHealthGood = 3;

struct IKivDevSMARTInfo : ICommandObject {
    static constexpr const char* kId = "{68908126-2F47-4C41-A332-8B4C7106EB7B}";

    virtual int Execute() = 0;
    // One member per row, each with the empty name. Never null; valid until the next `Execute` or `Release`.
    virtual const char* GetSmartJson() = 0;
    virtual uint32_t GetPowerCycleCount() = 0;
    virtual uint64_t GetTotalBytesWritten() = 0;
    virtual int32_t GetWearHealthState() = 0;
    virtual int32_t GetHealthState() = 0;
    // Degrees Celsius.
    virtual int16_t GetTemperature() = 0;
    virtual int32_t GetColumnCount() = 0;
    virtual int32_t GetRowCount() = 0;
    // Null for a column without a title.
    virtual const char* GetColumnTitle(int32_t column) = 0;
    // Writes the cell's text, cut to fit and terminated; writes nothing for a cell outside the table.
    virtual void GetCell(int8_t row, uint8_t column, char* buffer, uint8_t bufferSize) = 0;
    virtual bool IsDataValid() = 0;
    virtual bool HasOfflineCollectionStatus() = 0;

protected:
    ~IKivDevSMARTInfo() = default;
};

}  // namespace ostrivan
