#include "storage/factories/ata_general/drive_authentication.h"

#include "storage/commands/ata/smart_log.h"

namespace ostrivan {

int KivDevSSDAuthAta::Execute() {
    if (!ata::FitsOneCommand(data_.size())) return kFailure;

    return GuardAtaCommand(LOG_SITE, [&] {
        ATASmartWriteLogSector(Xfer()).DoSmartWriteLogSector(data_, ata::kLogAuthentication);
        data_.assign(ata::kSectorSize, 0);
        ATASmartReadLogSector(Xfer()).DoSmartReadLogSector(data_, ata::kLogAuthentication);
    });
}

void KivDevSSDAuthAta::SetAuthData(const Bytes& data) {
    const auto store = [&] { data_ = data; };
    // An earlier challenge must not go out in place of one that could not be stored.
    if (!Guard(LOG_SITE, store, kBracketed)) data_.clear();
}

}  // namespace ostrivan
