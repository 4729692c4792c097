// An NVMe drive's health log and our drives' own SMART page. A run empties each table before it fetches it, so one
// that fails leaves no stale rows; the summary values stay until they are read again.
#pragma once

#include "interfaces/storage/nvme_transfer.h"
#include "interfaces/storage/snt_transfer.h"
#include "storage/commands/factory/command_object_over.h"
#include "storage/commands/nvme/command_guard.h"
#include "storage/commands/nvme/smart_info_base.h"

namespace ostrivan {

// On our own driver.
class KivDevSmartNVMe final : public CommandObjectOver<NVMeSmartInfoBase, INVMeXfer> {
public:
    using CommandObjectOver::CommandObjectOver;

    int Execute() override;
};

// Tries the vendor tunnel, then the property queries of Windows 10, then LOG SENSE, which tells only the temperature.
class KivDevSmartSNT final : public CommandObjectOver<NVMeSmartInfoBase, ISNTXfer> {
public:
    KivDevSmartSNT(Owned<ISNTXfer> xfer, bool windows10) : CommandObjectOver(std::move(xfer)), windows10_(windows10) {}

    int Execute() override;

private:
    void ExecuteTunnel();
    void ExecutePropertyQueries();
    void ExecuteLogSense();

    const bool windows10_;
};

}  // namespace ostrivan
