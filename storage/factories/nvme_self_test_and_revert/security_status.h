// Tells the PSID revert which kind of security an NVMe drive carries.
#pragma once

#include "interfaces/storage/psid_revert.h"
#include "interfaces/storage/snt_transfer.h"
#include "storage/commands/factory/command_object_over.h"
#include "storage/commands/nvme/command_guard.h"

namespace ostrivan {

class KivGetSecurityStatusSNT final : public CommandObjectOver<IKivGetSecurityStatus, ISNTXfer> {
public:
    using CommandObjectOver::CommandObjectOver;

    int Execute() override;
    bool IsTCGSupported() const override { return tcgSupported_; }
    bool IsClass0Locked() const override { return class0Locked_; }
    bool IsTCGEnabled() const override { return tcgEnabled_; }

private:
    bool tcgSupported_ = false;
    bool class0Locked_ = false;
    bool tcgEnabled_ = false;
};

}  // namespace ostrivan
