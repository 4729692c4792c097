// Carries the authentication challenge to an NVMe drive, and its answer back, through the vendor tunnel.
#pragma once

#include "common/bytes.h"
#include "interfaces/storage/drive_authentication.h"
#include "interfaces/storage/snt_transfer.h"
#include "storage/commands/factory/command_object_over.h"
#include "storage/commands/nvme/command_guard.h"

namespace ostrivan {

class KivDevSSDAuthNVMe final : public CommandObjectOver<IKivDevSSDAuth, ISNTXfer> {
public:
    using CommandObjectOver::CommandObjectOver;

    int Execute() override;
    const Bytes* GetAuthData() override { return &data_; }
    void SetAuthData(const Bytes& data) override { data_ = data; }

private:
    Bytes data_;
};

}  // namespace ostrivan
