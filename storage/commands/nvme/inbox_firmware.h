// The storage stack's firmware requests, which the inbox driver turns into NVMe commands.
#pragma once

#include "storage/commands/nvme/snt_command.h"

namespace ostrivan {

class NVMeInboxFwUpdate : SNTCommandBase {
public:
    using SNTCommandBase::SNTCommandBase;

    InboxFirmwareInfo GetFWSlotInfo();
    void DownloadFW(ByteView piece, std::uint32_t offset);
    // Puts the downloaded image into slot 1 and activates it.
    void ActivateFW();
};

}  // namespace ostrivan
