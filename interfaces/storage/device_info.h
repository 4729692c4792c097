// A drive's identity and geometry. The caller owns the object and uses it from one thread at a time: `Execute` reads
// the drive, the accessors return what it stored. Texts belong to the object and are valid until the next `Execute`
// or `Release`; an empty text is returned as null.
#pragma once

#include <cstdint>

#include "interfaces/storage/command_object.h"

namespace ostrivan {

struct IKivDevInfo : ICommandObject {
    static constexpr const char* kId = "{9D84C70B-86C0-4675-831B-389477D3AAD7}";

    virtual int Execute() = 0;
    virtual const char* GetSerialNumber() = 0;
    virtual const char* GetModelName() = 0;
    virtual const char* GetFirmwareRevision() = 0;
    virtual const char* GetBufferCode() = 0;
    virtual const char* GetVendorName() = 0;
    virtual const char* GetModelFamily() = 0;
    virtual bool IsSolidState() = 0;
    // Link speeds are SATA generations; 0 for other drives.
    virtual int32_t GetMaxLinkSpeed() = 0;
    virtual int32_t GetCurrentLinkSpeed() = 0;
    virtual int32_t GetATAMajorVersion() = 0;
    virtual uint8_t GetMultiSectorCount() = 0;
    virtual uint64_t GetLogicalSectorSize() = 0;
    virtual uint64_t GetWWN() = 0;
    virtual uint64_t GetTotalSectors() = 0;
    virtual bool IsSecurityLocked() = 0;
    virtual bool IsTrimSupported() = 0;
    virtual bool IsHMBSupported() = 0;
    virtual bool IsHMBEnabled() = 0;
    // The version of the USB bridge. Sends its own command and needs no `Execute`; null when that fails, the empty
    // text for a kind of drive that is never asked.
    virtual const char* GetBBVersion() = 0;

protected:
    ~IKivDevInfo() = default;
};

}  // namespace ostrivan
