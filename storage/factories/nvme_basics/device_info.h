// An NVMe drive's identity and geometry. Each run overwrites what its road can tell and leaves the rest as it was.
#pragma once

#include <vector>

#include "interfaces/storage/device_info.h"
#include "interfaces/storage/snt_transfer.h"
#include "storage/commands/factory/command_object_over.h"
#include "storage/commands/nvme/command_guard.h"
#include "storage/commands/nvme/identify_data.h"
#include "storage/commands/scsi/device_text.h"

namespace ostrivan {

class NVMeDevInfoBase : public CommandObjectOver<IKivDevInfo, ISNTXfer> {
public:
    using CommandObjectOver::CommandObjectOver;

    const char* GetSerialNumber() override { return TextOrNull(serial_); }
    const char* GetModelName() override { return TextOrNull(model_); }
    const char* GetFirmwareRevision() override { return TextOrNull(firmware_); }
    const char* GetBufferCode() override { return TextOrNull(vendorInfo_); }
    const char* GetVendorName() override { return TextOrNull(vendorText_); }
    const char* GetModelFamily() override { return TextOrNull(modelFamily_); }
    bool IsSolidState() override { return true; }
    int32_t GetMaxLinkSpeed() override { return 0; }
    int32_t GetCurrentLinkSpeed() override { return 0; }
    int32_t GetATAMajorVersion() override { return 0; }
    uint8_t GetMultiSectorCount() override { return 0; }
    uint64_t GetLogicalSectorSize() override { return sectorSize_; }
    uint64_t GetWWN() override { return 0; }
    uint64_t GetTotalSectors() override { return totalSectors_; }
    bool IsSecurityLocked() override { return false; }
    bool IsTrimSupported() override { return true; }
    bool IsHMBSupported() override { return hmbSupported_; }
    bool IsHMBEnabled() override { return hmbEnabled_; }
    const char* GetBBVersion() override { return ""; }

protected:
    // Asks with plain SCSI commands. `site` names the caller in the log.
    void ReadAsScsiDisk(const LogSite& site);

    std::vector<char> serial_;
    std::vector<char> model_;
    std::vector<char> modelFamily_;
    std::vector<char> firmware_;
    std::vector<char> vendorInfo_;
    std::vector<char> vendorText_;
    uint64_t sectorSize_ = 0;
    uint64_t totalSectors_ = 0;
    bool hmbSupported_ = false;
    bool hmbEnabled_ = false;

private:
    void ReadActiveRevision();
};

// For a drive on a driver that we do not know.
class KivDevInfoSCSI final : public NVMeDevInfoBase {
public:
    using NVMeDevInfoBase::NVMeDevInfoBase;

    int Execute() override;

private:
    void _ExecuteScsiDisk() { ReadAsScsiDisk(LOG_SITE); }
};

// Tries the vendor tunnel, then the property queries of Windows 10, then plain SCSI.
class KivDevInfoSNT final : public NVMeDevInfoBase {
public:
    KivDevInfoSNT(Owned<ISNTXfer> xfer, bool windows10) : NVMeDevInfoBase(std::move(xfer)), windows10_(windows10) {}

    int Execute() override;

private:
    void _ExecuteSPVS();
    void ExecutePropertyQueries();
    void _ExecuteScsiDisk() { ReadAsScsiDisk(LOG_SITE); }

    void ReadHostMemoryBuffer(const LogSite& site);
    void StoreIdentity(const NVMeIdentifyInfo& controller);
    void StoreGeometry(const NVMeNamespaceInfo& space);

    const bool windows10_;
};

}  // namespace ostrivan
