// The firmware update of a SATA drive.
#pragma once

#include "interfaces/storage/firmware_update.h"
#include "storage/commands/ata/ata_object.h"
#include "storage/commands/ata/firmware_download.h"

namespace ostrivan {

class KivDevFWUpdateAta final : public AtaObject<IKivDevFWUpdate> {
public:
    using CommandObjectOver::CommandObjectOver;

    int Execute() override;
    void SetFWImage(const uint8_t* image) override { image_ = image; }
    void SetFWImageSize(uint32_t size) override { size_ = size; }

private:
    bool ImageFits() const;

    const uint8_t* image_ = nullptr;
    uint32_t size_ = 0;
    ATAFwUpdateDevice download_{Xfer()};
};

}  // namespace ostrivan
