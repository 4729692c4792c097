// What performance optimization asks of an NVMe drive. These objects take no lock: their caller must not run two
// tunnel exchanges on one drive at a time.
#pragma once

#include "interfaces/storage/low_power_mode.h"
#include "interfaces/storage/optimization_info.h"
#include "interfaces/storage/snt_transfer.h"
#include "storage/commands/factory/command_object_over.h"
#include "storage/commands/nvme/command_guard.h"

namespace ostrivan {

class KivLowPowerModeSNT final : public CommandObjectOver<IKivLowPowerMode, ISNTXfer> {
public:
    using CommandObjectOver::CommandObjectOver;

    int EnableLPM() override;
    int DisableLPM() override;
    int CheckLPMStatus(bool* status) override;
};

class KivDevInfo4PoSNT final : public CommandObjectOver<IKivDevInfo4PO, ISNTXfer> {
public:
    using CommandObjectOver::CommandObjectOver;

    int RetrieveInfo() override;
    int RetrieveLockInfo() override;
    bool IsTrimSupported() override { return trimSupported_; }
    bool IsLocked() override { return locked_; }
    int ExecuteIdentify() override;

private:
    bool trimSupported_ = false;
    bool locked_ = false;
};

}  // namespace ostrivan
