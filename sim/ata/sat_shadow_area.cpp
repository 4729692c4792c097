#include "sim/ata/sat_shadow_area.h"

#include <algorithm>
#include <utility>

#include "common/sha256.h"
#include "sim/ata/sat_portable_drive.h"
#include "sim/portable/bridge_key.h"

namespace ostrivan::sim {
namespace {

// Log addresses in the hashed dialect; the first two are also the features of the plain dialect's command.
constexpr uint8_t kControl = 0xC2;
constexpr uint8_t kContents = 0xCB;
constexpr uint8_t kChallenge = 0xDA;

Bytes PaddedToBlock(const Sha256Digest& digest) {
    Bytes block(digest.begin(), digest.end());
    block.resize(ata::kBlockSize);
    return block;
}

}  // namespace

SatShadowArea::SatShadowArea(SatPortableDrive& drive) {
    drive.OnWriteLog(kControl, [this, &drive](AtaCommand& command) {
        command.AbortUnless(drive.IsHashed() && !drive.locked && Control(command.dataOut));
    });
    drive.OnWriteLog(kContents,
                     [this](AtaCommand& command) { command.AbortUnless(WriteAuthenticated(command.dataOut)); });
    drive.OnReadLog(kContents, [this](AtaCommand& command) { command.AbortUnless(Read(command.dataIn)); });
    drive.OnReadLog(kChallenge, [this](AtaCommand& command) {
        challenge_ = PaddedToBlock(Sha256::Of(ByteView::Of(std::to_string(++challengesServed_))));
        command.Answer(challenge_);
    });
    drive.OnAta(ata::kVendorShadowImage, [this, &drive](AtaCommand& command) {
        if (drive.IsHashed() || drive.locked || command.count == 0 || !command.Writes(command.count)) {
            return command.Abort();
        }
        command.AbortUnless((command.features == kControl && TakePlainInformation(command.dataOut)) ||
                            (command.features == kContents && TakePlainData(command.dataOut)));
    });
    drive.OnPowerCycle([this] {
        PowerCycle();
        challenge_.clear();
        plainSize_ = 0;
    });
}

bool SatShadowArea::WriteAuthenticated(ByteView data) {
    const Bytes challenge = std::exchange(challenge_, {});
    if (challenge.empty() || data.size() <= ata::kBlockSize) return false;

    const Bytes key = FromHex(portable::kShadowKey);
    const Bytes expected = PaddedToBlock(Sha256().Add(key).Add(ByteView(challenge).Sub(0, 32)).Finish());
    const size_t pieceSize = data.size() - ata::kBlockSize;
    return std::ranges::equal(data.From(pieceSize), expected) && Write(data.Sub(0, pieceSize));
}

// A block with a size begins an update; one without finishes it.
bool SatShadowArea::TakePlainInformation(ByteView block) {
    const uint64_t announced = std::exchange(plainSize_, uint64_t{block.Le32(4)} * ata::kBlockSize);
    if (plainSize_ != 0) {
        image.clear();
        valid = false;
        return true;
    }
    if (announced == 0 || image.size() != announced) return false;
    ByteWriter(version).Copy(1, block.Sub(12, 4));
    valid = true;
    return true;
}

bool SatShadowArea::TakePlainData(ByteView data) {
    if (image.size() + data.size() > plainSize_) return false;
    Append(image, data);
    return true;
}

}  // namespace ostrivan::sim
