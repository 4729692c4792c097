// The authentication exchange of a SATA drive: the challenge is written to a vendor log, the answer read from it.
#pragma once

#include "common/bytes.h"
#include "interfaces/storage/drive_authentication.h"
#include "storage/commands/ata/ata_object.h"

namespace ostrivan {

class KivDevSSDAuthAta final : public AtaObject<IKivDevSSDAuth> {
public:
    using CommandObjectOver::CommandObjectOver;

    int Execute() override;
    const Bytes* GetAuthData() override { return &data_; }
    void SetAuthData(const Bytes& data) override;

private:
    Bytes data_;
};

}  // namespace ostrivan
