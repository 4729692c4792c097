#include "storage/factories/nvme_basics/firmware_update.h"

#include <algorithm>

#include "storage/commands/nvme/inbox_firmware.h"
#include "storage/commands/nvme/native_firmware.h"
#include "storage/commands/nvme/native_information.h"
#include "storage/commands/nvme/tunnel_exchange.h"

namespace ostrivan {
namespace {

// For a drive that names no granularity.
constexpr uint32_t kNativePieceSize = 256;
constexpr uint32_t kInboxPieceSize = 512;

uint32_t PieceSize(const NVMeIdentifyInfo& controller, uint32_t usualSize) {
    return controller.fwGranularityKnown ? controller.fwGranularity : usualSize;
}

template <class Send>
void SendInPieces(ByteView image, size_t pieceSize, Send send) {
    for (size_t offset = 0; offset < image.size();) {
        const ByteView piece = image.Sub(offset, std::min(pieceSize, image.size() - offset));
        send(piece, static_cast<uint32_t>(offset));
        offset += piece.size();
    }
}

}  // namespace

bool NVMeFWUpdateBase::HasSendableImage() const {
    return image_ != nullptr && size_ != 0 && size_ % nvme::kDwordSize == 0;
}

int KivDevFWUpdateNVMe::Execute() {
    if (!HasSendableImage()) return kFailure;
    return GuardNVMeCommand(LOG_SITE, [&] {
        const NVMeIdentifyInfo controller = NVMeIdentifyDevice(Xfer()).IdentifyController();
        NVMeFwDownload download(Xfer());
        SendInPieces(Image(), PieceSize(controller, kNativePieceSize),
                     [&](ByteView piece, uint32_t offset) { download.DownloadFWImg(piece, offset); });
        if (controller.version >= NVMeVersion{1, 3}) {
            NVMeFwActivateTessaro(Xfer()).ActivateFW();
        } else {
            NVMeFwActivate(Xfer()).ActivateFW();
        }
    });
}

int KivDevFWUpdateInbox::Execute() {
    if (!HasSendableImage()) return kFailure;
    return GuardNVMeCommand(LOG_SITE, [&] {
        const NVMeIdentifyInfo controller = Require(IdentifyControllerThroughTunnel(LOG_SITE, Xfer(), DrivePath()));
        NVMeInboxFwUpdate update(Xfer());
        SendInPieces(Image(), PieceSize(controller, kInboxPieceSize),
                     [&](ByteView piece, uint32_t offset) { update.DownloadFW(piece, offset); });
        update.ActivateFW();
    });
}

}  // namespace ostrivan
