// A controller's firmware slots, and the download and commit of an image. Pieces must come in order and in the
// controller's granularity. Before NVMe 1.3 a commit that succeeds asks for a conventional reset.
#pragma once

#include <string>
#include <vector>

#include "sim/nvme/controller.h"

namespace ostrivan::sim {

class NvmeFirmware {
public:
    static constexpr uint8_t kSlotLog = 0x03;

    explicit NvmeFirmware(NvmeController& controller);

    uint8_t slotCount = 3;
    uint8_t activeSlot = 1;  // holds the drive's firmware revision; the others are empty
    Bytes committedImage;
    // What the drive reports from the first power cycle after a commit; empty for no change.
    std::string revisionAfterUpdate;

private:
    NvmeStatus Download(const NvmeCommand& command);
    NvmeStatus Commit(const NvmeCommand& command);
    Bytes SlotLog() const;

    NvmeController& controller_;
    Bytes downloaded_;
};

}  // namespace ostrivan::sim
