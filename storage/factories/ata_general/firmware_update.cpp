#include "storage/factories/ata_general/firmware_update.h"

namespace ostrivan {

int KivDevFWUpdateAta::Execute() {
    if (!ImageFits()) return kFailure;

    return GuardAtaCommand(LOG_SITE, [&] {
        try {
            for (size_t block = 0; block < size_ / ata::kSectorSize; ++block) {
                download_.FWUpdateDevice(image_ + block * ata::kSectorSize, static_cast<uint16_t>(block));
            }
            return kSuccess;
        } catch (const KivCommandsLExcept& error) {
            LogCommandError(LOG_SITE, error);
            return error.code == KivCommandsLExcept::kBusy ? kCommandDriveBusy : kCommandDriveError;
        }
    });
}

bool KivDevFWUpdateAta::ImageFits() const {
    return image_ && size_ != 0 && size_ % ata::kSectorSize == 0 && size_ <= ata::kMaxMicrocodeSize;
}

}  // namespace ostrivan
