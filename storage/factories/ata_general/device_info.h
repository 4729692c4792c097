// A drive's identity, from IDENTIFY DEVICE or, for a drive that takes no ATA commands, from INQUIRY.
#pragma once

#include <string>

#include "common/owned.h"
#include "interfaces/storage/ata_transfer.h"
#include "interfaces/storage/device_info.h"
#include "interfaces/storage/scanner.h"
#include "interfaces/storage/scsi_transfer.h"
#include "storage/commands/ata/identify_device.h"
#include "storage/commands/ata/scsi_inquiry.h"

namespace ostrivan {

// The accessors of both objects. What a drive does not report stays empty or 0.
class StoredDeviceInfo : public Implements<IKivDevInfo> {
public:
    void Release() override { delete this; }

    const char* GetSerialNumber() override { return NullIfEmpty(identity_.serialNumber); }
    const char* GetModelName() override { return NullIfEmpty(identity_.model); }
    const char* GetFirmwareRevision() override { return NullIfEmpty(identity_.firmwareRevision); }
    const char* GetBufferCode() override { return NullIfEmpty(bufferCode_); }
    const char* GetVendorName() override { return nullptr; }
    const char* GetModelFamily() override { return NullIfEmpty(identity_.vendorText); }
    bool IsSolidState() override { return identity_.solidState; }
    int32_t GetMaxLinkSpeed() override { return identity_.highestLinkGeneration; }
    int32_t GetCurrentLinkSpeed() override { return identity_.currentLinkSpeed; }
    int32_t GetATAMajorVersion() override { return identity_.ataMajorVersion; }
    uint8_t GetMultiSectorCount() override { return identity_.multipleSectorCount; }
    uint64_t GetLogicalSectorSize() override { return identity_.logicalSectorSize; }
    uint64_t GetWWN() override { return identity_.worldWideName; }
    uint64_t GetTotalSectors() override { return identity_.totalSectors; }
    bool IsSecurityLocked() override { return identity_.securityLocked; }
    bool IsTrimSupported() override { return identity_.trimSupported; }
    bool IsHMBSupported() override { return false; }
    bool IsHMBEnabled() override { return false; }

protected:
    ATAIdentifyInfo identity_;
    std::string bufferCode_;

private:
    static const char* NullIfEmpty(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }
};

class KivDevInfoAta final : public StoredDeviceInfo {
public:
    // `scsi` is null for a drive on the system's ATA pass-through.
    KivDevInfoAta(Owned<IAtaXfer> ata, Owned<IScsiXfer> scsi);

    int Execute() override;
    const char* GetBBVersion() override;

private:
    void ReadBufferCode();

    Owned<IScsiXfer> scsi_;
    Owned<IAtaXfer> identifyXfer_;
    Owned<IAtaXfer> readBufferXfer_;
    std::string bridgeVersion_;
};

class KivDevInfoScsi final : public StoredDeviceInfo {
public:
    explicit KivDevInfoScsi(const IKivCDevIndex& device);

    int Execute() override;
    const char* GetBBVersion() override { return ""; }

private:
    SCSIInquiryDevice inquiry_;
    SCSIReadCapacity capacity_;
};

}  // namespace ostrivan
