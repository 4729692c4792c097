#include "storage/commands/nvme/inbox_firmware.h"

#include <algorithm>

namespace ostrivan {

InboxFirmwareInfo NVMeInboxFwUpdate::GetFWSlotInfo() {
    constexpr std::uint32_t kRequestSize = 512;
    InboxFirmwareInfo info;
    const int result = Xfer().InboxGetFWInfo(info, kRequestSize, nvme::kTimeoutSeconds);
    RequireTransfer(LOG_SITE, result, L"GetFWInfo failed err[", L"]");
    info.slotCount = std::min<std::uint8_t>(info.slotCount, InboxFirmwareInfo::kMaxSlots);
    return info;
}

void NVMeInboxFwUpdate::DownloadFW(ByteView piece, std::uint32_t offset) {
    const int result = Xfer().InboxDownloadFW(piece.size(), offset, piece.data(), piece.size(), nvme::kTimeoutSeconds);
    RequireTransfer(LOG_SITE, result, L"DownloadFW failed, err: ");
}

void NVMeInboxFwUpdate::ActivateFW() {
    const int result = Xfer().InboxActivateFW(nvme::kFirmwareSlot, nvme::kTimeoutSeconds);
    RequireTransfer(LOG_SITE, result, L"ActivateFW failed, err: ");
}

}  // namespace ostrivan
