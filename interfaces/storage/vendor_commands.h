// Single commands for the maker's SATA drives: vendor registers, vendor mode and standby. The caller owns the objects
// and uses each from one thread at a time. Setters only store; `Execute` sends.
#pragma once

#include <cstdint>

#include "interfaces/storage/command_object.h"

namespace ostrivan {

// Only the low 32 bits of a register's address and value reach the drive.
struct IKivDevSFRRead : ICommandObject {
    static constexpr const char* kId = "C8B6DACB-5F31-419C-88CC-6107EB446789";

    virtual int Execute() = 0;
    virtual void SetSFRAddress(uint64_t address) = 0;
    // The value of the last successful `Execute`.
    virtual uint64_t GetSFRValue() = 0;

protected:
    ~IKivDevSFRRead() = default;
};

struct IKivDevSFRWrite : ICommandObject {
    static constexpr const char* kId = "7C34074A-5822-40A8-8601-26124FCB3691";

    virtual int Execute() = 0;
    virtual void SetSFR(uint64_t address, uint64_t value) = 0;

protected:
    ~IKivDevSFRWrite() = default;
};

// STANDBY IMMEDIATE.
struct IKivDevSTDBImm : ICommandObject {
    static constexpr const char* kId = "060F64F4-AE8D-447F-932A-2DE10508D4F5";

    virtual int Execute() = 0;

protected:
    ~IKivDevSTDBImm() = default;
};

// Enters vendor mode.
struct IKivDevVUEnable : ICommandObject {
    static constexpr const char* kId = "21E6B61F-9F18-4766-BE8E-14CF7A4A5178";

    virtual int Execute() = 0;

protected:
    ~IKivDevVUEnable() = default;
};

// Leaves vendor mode.
struct IKivDevVUDisable : ICommandObject {
    static constexpr const char* kId = "4F9025CA-A199-4475-BFAB-FB6AA875A7BF";

    virtual int Execute() = 0;

protected:
    ~IKivDevVUDisable() = default;
};

}  // namespace ostrivan
