/*
 * Carries a firmware update through three steps: Download gathers the pieces in downloaded_,
 * Commit moves them to committedImage, and the next power cycle changes the drive's revision if
 * one is set. SlotLog reads that revision from the drive, so the active slot shows the new one
 * only after the cycle.
 */
#include "sim/nvme/firmware.h"

#include <utility>

namespace ostrivan::sim {

NvmeFirmware::NvmeFirmware(NvmeController& controller) : controller_(controller) {
    controller.OnAdmin(nvme::kFirmwareDownload, [this](const NvmeCommand& command) { return Download(command); });
    controller.OnAdmin(nvme::kFirmwareCommit, [this](const NvmeCommand& command) { return Commit(command); });
    controller.OnLogPage(kSlotLog, [this] { return SlotLog(); });
    controller.drive.OnPowerCycle([this] {
        downloaded_.clear();
        if (!committedImage.empty() && !revisionAfterUpdate.empty()) controller_.drive.firmware = revisionAfterUpdate;
    });
}

NvmeStatus NvmeFirmware::Download(const NvmeCommand& command) {
    // The length comes in dwords less one, so 1023 means 4096 bytes; 64 bits keep the largest
    // count from wrapping.
    const uint64_t length = 4 * (uint64_t{command.Dword(10)} + 1);
    const uint64_t offset = 4 * uint64_t{command.Dword(11)};
    if (length != command.dataOut.size()) return nvme::kInvalidField;

    const uint8_t pages = controller_.identity.firmwareGranularity;
    // A granularity of 0 or 0xFF sets no limit. Only the offset is checked, so the last piece may
    // be shorter.
    const bool restricted = controller_.IsAtLeast(1, 3) && pages != 0 && pages != 0xFF;
    if (restricted && offset % (pages * nvme::kPageSize) != 0) return nvme::kInvalidField;

    // Offset 0 starts over. After 8192 bytes, any other offset than 8192 is a gap or a repeat and
    // fails.
    if (offset == 0) downloaded_.clear();
    if (offset != downloaded_.size()) return nvme::kOverlappingRange;
    Append(downloaded_, command.dataOut);
    return nvme::kSuccess;
}

NvmeStatus NvmeFirmware::Commit(const NvmeCommand& command) {
    constexpr uint32_t kReplaceAndActivateAtReset = 1;
    if (command.Dword(10) >> 3 != kReplaceAndActivateAtReset) return nvme::kInvalidField;
    if ((command.Dword(10) & 0x07) > slotCount) return nvme::kInvalidFirmwareSlot;
    if (downloaded_.empty()) return nvme::kInvalidFirmwareImage;

    // This empties downloaded_, so a second commit fails until there is a new download.
    committedImage = std::exchange(downloaded_, {});
    return controller_.IsAtLeast(1, 3) ? nvme::kSuccess : nvme::kNeedsConventionalReset;
}

Bytes NvmeFirmware::SlotLog() const {
    Bytes log(512);
    ByteWriter writer(log);
    writer.U8(0, activeSlot);
    if (activeSlot >= 1 && activeSlot <= slotCount) writer.Text(8 * activeSlot, 8, controller_.drive.firmware, ' ');
    return log;
}

}  // namespace ostrivan::sim
