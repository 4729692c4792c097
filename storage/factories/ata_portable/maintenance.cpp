// Maintenance of the portable drive: its firmware, its bridge, relinking and the factory reset.
#include <algorithm>

#include "storage/commands/ata/portable_update.h"
#include "storage/commands/portable/bridge_blocks.h"
#include "storage/factories/ata_portable/portable_with_sat.h"

namespace ostrivan {
namespace {

// The byte that a bridge expects behind its firmware image.
constexpr uint8_t kHashedFirmwareMarker = 0x1E;
constexpr uint8_t kPlainFirmwareMarker = 0x3C;

}  // namespace

int Kiv_PortableWithSAT::FirmwareImageDownload(const Bytes& chunk, uint32_t offset) {
    return Guard(LOG_SITE, kFailure,
                 [&] { return PSSDUpdate(*CloneXfer()).UpdateFW(chunk, offset) == kSuccess ? kSuccess : kFailure; });
}

int Kiv_PortableWithSAT::GetBridgeASICType(uint16_t* type) {
    return bridge_.ReadAsicType(LOG_SITE, type);
}

int Kiv_PortableWithSAT::ReadBridgeConfig(uint8_t* config) {
    return bridge_.ReadConfig(LOG_SITE, config);
}

int Kiv_PortableWithSAT::WriteBridgeConfig(const uint8_t* config) {
    return bridge_.WriteConfig(LOG_SITE, config);
}

int Kiv_PortableWithSAT::WriteBridgeFirmware(const Bytes& image) {
    return bridge_.WriteFirmware(LOG_SITE, image, hashedProtocol_ ? kHashedFirmwareMarker : kPlainFirmwareMarker);
}

int Kiv_PortableWithSAT::Relink() {
    const int result = scsi_->NonData(portable::kRelinkCdb, sizeof portable::kRelinkCdb, kScsiTimeoutSeconds);
    // A bridge that is already leaving the bus cannot end the command with a good status.
    if (result == kSuccess || result == kXferScsiStatus) return kSuccess;
    LOG_ERROR(L"Failed to send command, ret: " << result);
    return kFailure;
}

int Kiv_PortableWithSAT::GetRandomKey(uint8_t* key) {
    if (!key) return kFailure;
    return Exchange(LOG_SITE, Abort::IsError, [&] {
        const Secret<Bytes> page = ReadPage(ata::kLogRandomKey);
        std::copy_n(page.begin(), portable::kRandomKeySize, key);
        return kSuccess;
    });
}

int Kiv_PortableWithSAT::FactoryReset(uint32_t first, uint32_t second) {
    if (!hashedProtocol_) return NotOffered(LOG_SITE, kFailure);
    return Exchange(LOG_SITE, Abort::IsError, [&] {
        return WritePage(ata::kLogFactoryReset,
                         portable::FactoryResetBlock(ByteView::Of(identity_.serialNumber), first, second));
    });
}

}  // namespace ostrivan
