// Sends a firmware image to an NVMe drive in pieces and activates it. The first piece that fails ends the update,
// with nothing activated.
#pragma once

#include "common/bytes.h"
#include "interfaces/storage/firmware_update.h"
#include "interfaces/storage/nvme_transfer.h"
#include "interfaces/storage/snt_transfer.h"
#include "storage/commands/factory/command_object_over.h"
#include "storage/commands/nvme/command_guard.h"

namespace ostrivan {

class NVMeFWUpdateBase : public Implements<IKivDevFWUpdate> {
public:
    void SetFWImage(const uint8_t* image) override { image_ = image; }
    void SetFWImageSize(uint32_t size) override { size_ = size; }

protected:
    // NVMe counts an image in dwords, and activating an empty one would run whatever the slot holds.
    bool HasSendableImage() const;
    ByteView Image() const { return {image_, size_}; }

private:
    const uint8_t* image_ = nullptr;
    uint32_t size_ = 0;
};

// On our own driver.
class KivDevFWUpdateNVMe final : public CommandObjectOver<NVMeFWUpdateBase, INVMeXfer> {
public:
    using CommandObjectOver::CommandObjectOver;

    int Execute() override;
};

// On the inbox driver.
class KivDevFWUpdateInbox final : public CommandObjectOver<NVMeFWUpdateBase, ISNTXfer> {
public:
    using CommandObjectOver::CommandObjectOver;

    int Execute() override;
};

}  // namespace ostrivan
