// Identity and SMART data of the NVMe drive inside a portable drive, read through its USB bridge.
#pragma once

#include "interfaces/storage/device_info.h"
#include "interfaces/storage/scsi_transfer.h"
#include "storage/commands/factory/command_object_over.h"
#include "storage/commands/nvme/identify_data.h"
#include "storage/commands/nvme/smart_info_base.h"

namespace ostrivan {

class KivDevInfoSNTVU final : public CommandObjectOver<IKivDevInfo, IScsiXfer> {
public:
    using CommandObjectOver::CommandObjectOver;

    int Execute() override;
    const char* GetSerialNumber() override { return identity_.serial.c_str(); }
    const char* GetModelName() override { return identity_.model.c_str(); }
    const char* GetFirmwareRevision() override { return identity_.firmware.c_str(); }
    const char* GetBufferCode() override { return ""; }
    const char* GetVendorName() override { return identity_.vendorText.c_str(); }
    const char* GetModelFamily() override { return identity_.modelFamily.c_str(); }
    bool IsSolidState() override { return identity_.solidState; }
    int32_t GetMaxLinkSpeed() override { return 0; }
    int32_t GetCurrentLinkSpeed() override { return 0; }
    int32_t GetATAMajorVersion() override { return 0; }
    uint8_t GetMultiSectorCount() override { return 0; }
    uint64_t GetLogicalSectorSize() override { return namespace_.BlockSize(); }
    uint64_t GetWWN() override { return 0; }
    uint64_t GetTotalSectors() override { return namespace_.capacity; }
    bool IsSecurityLocked() override { return false; }
    bool IsTrimSupported() override { return true; }
    bool IsHMBSupported() override { return false; }
    bool IsHMBEnabled() override { return false; }
    const char* GetBBVersion() override;

private:
    NVMeIdentifyInfo identity_;
    NVMeNamespaceInfo namespace_;
    std::string bridgeVersion_;
};

class KivDevSmartSNTVU final : public CommandObjectOver<NVMeSmartInfoBase, IScsiXfer> {
public:
    using CommandObjectOver::CommandObjectOver;

    int Execute() override;

private:
    int _Execute();
};

}  // namespace ostrivan
