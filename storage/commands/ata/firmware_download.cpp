#include "storage/commands/ata/firmware_download.h"

#include <utility>

namespace ostrivan {
namespace {

// The drive saves and starts the new firmware before it completes the last block.
constexpr uint32_t kDownloadTimeoutSeconds = 180;

}  // namespace

void ATAFwUpdateDevice::FWUpdateDevice(const uint8_t* block, uint16_t blockOffset) {
    if (std::exchange(clearRegistersFirst_, false)) _DoReadOperationToClearAtaRegistry();
    _DoFWUpdateDevice(block, blockOffset);
}

void ATAFwUpdateDevice::_DoFWUpdateDevice(const uint8_t* block, uint16_t blockOffset) {
    const AtaTaskFileIn command = ata::DownloadMicrocodeCommand(ata::kSectorSize, blockOffset);
    _CheckFisAndThrow(_DataOut(LOG_SITE, command, ByteView::Of(block, ata::kSectorSize), kDownloadTimeoutSeconds));
}

}  // namespace ostrivan
