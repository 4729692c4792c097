#include "storage/commands/ata/portable_update.h"

#include "common/owned.h"

namespace ostrivan {
namespace {

constexpr uint8_t kImageInfoFeature = 0xC2;
constexpr uint8_t kImageDataFeature = 0xCB;

AtaTaskFileIn ShadowImageCommand(uint8_t feature, size_t length) {
    return {.features = feature, .sectorCount = ata::SectorCount(length), .command = ata::kVendorShadowImage};
}

}  // namespace

int PSSDUpdate::UpdateFW(ByteView data, uint32_t byteOffset) {
    if (byteOffset % ata::kSectorSize != 0 || uint64_t{byteOffset} + data.size() > ata::kMaxMicrocodeSize) {
        return kFailure;
    }
    const auto sectorOffset = static_cast<uint16_t>(byteOffset / ata::kSectorSize);
    return _SendData(LOG_SITE, ata::DownloadMicrocodeCommand(data.size(), sectorOffset), data);
}

int PSSDUpdate::SetShadowImageInfo(ByteView data) {
    return _SendData(LOG_SITE, ShadowImageCommand(kImageInfoFeature, data.size()), data);
}

int PSSDUpdate::SetShadowImageData(ByteView data) {
    return _SendData(LOG_SITE, ShadowImageCommand(kImageDataFeature, data.size()), data);
}

int PSSDUpdate::_SendData(const LogSite& site, AtaTaskFileIn command, ByteView data) {
    if (!ata::FitsOneCommand(data.size())) return kFailure;

    if (const int result = xfer_.Open(); result != kSuccess) {
        LOG_AT(site, kLogError, L"Failed to open device, ret: " << result);
        return result;
    }
    const ScopeExit close([&] { xfer_.Close(); });

    command.mode = AtaAddressing{};  // anything but Lba48 is a 28-bit command
    AtaTaskFileOut registers;
    const auto length = static_cast<uint32_t>(data.size());
    if (const int result = xfer_.PIO_DataOut(registers, command, data.data(), length, kTimeoutSeconds);
        result != kSuccess) {
        LOG_AT(site, kLogError, L"PIO DataOut Failed, err: " << result);
        return result;
    }

    try {
        _CheckFisAndThrow(registers);
    } catch (const KivCommandsLExcept& error) {
        LOG_AT(site, kLogError, L"Local exception, err: " << error.code);
        return error.code;
    }
    return kSuccess;
}

}  // namespace ostrivan
