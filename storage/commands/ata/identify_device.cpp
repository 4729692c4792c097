#include "storage/commands/ata/identify_device.h"

#include <algorithm>
#include <bit>

#include "common/ata_identify.h"
#include "common/text.h"
#include "storage/commands/scsi/device_text.h"

namespace ostrivan {
namespace {

constexpr AtaTaskFileIn kIdentifyCommand{.sectorCount = 1, .command = ata::kIdentifyDevice};

enum Word : size_t {
    kSerialNumber = 10,
    kFirmwareRevision = 23,
    kModel = 27,
    kMultipleSectors = 47,
    kSectors28 = 60,
    kSataCapabilities = 76,
    kSataState = 77,
    kMajorVersion = 80,
    kCommandSets = 83,
    kCommandSetExtension = 84,
    kSectors48 = 100,
    kSectorLayout = 106,
    kWorldWideName = 108,
    kLogicalSectorWords = 117,
    kDataSetManagement = 169,
    kRotationRate = 217,
};

constexpr unsigned kLba48Bit = 10;
constexpr unsigned kWorldWideNameBit = 8;
constexpr unsigned kLongSectorBit = 12;
constexpr unsigned kTrimBit = 0;
constexpr uint16_t kLinkGenerationBits = 0x00FF;
constexpr uint16_t kKnownVersionBits = 0x01F0;  // ATA-4 to ATA8; a newer drive reads as 8
constexpr uint16_t kNonRotating = 1;

void StoreHighestBit(unsigned bits, int32_t& field) {
    if (bits != 0) field = static_cast<int32_t>(std::bit_width(bits)) - 1;
}

void ParseTexts(const IdentifyWords& words, ATAIdentifyInfo& info) {
    info.serialNumber = Trim(words.Text(kSerialNumber, 10));
    info.firmwareRevision = Trim(words.Text(kFirmwareRevision, 4));
    info.model = words.Text(kModel, 20);
    SettleModel(info.model, info.vendorText);
    info.model = Trim(info.model);
}

void ParseGeometry(const IdentifyWords& words, ATAIdentifyInfo& info) {
    const bool longSectors = words.Bit(kSectorLayout, kLongSectorBit);
    info.logicalSectorSize = longSectors ? 2 * words.Number(kLogicalSectorWords, 2) : ata::kSectorSize;
    info.lba48 = words.Bit(kCommandSets, kLba48Bit);
    info.totalSectors = info.lba48 ? words.Number(kSectors48, 4) : words.Number(kSectors28, 2);
    info.multipleSectorCount = static_cast<uint8_t>(words.At(kMultipleSectors));
}

void ParseCapabilities(const IdentifyWords& words, ATAIdentifyInfo& info) {
    info.solidState = words.At(kRotationRate) == kNonRotating;
    StoreHighestBit(words.At(kSataCapabilities) & kLinkGenerationBits, info.highestLinkGeneration);
    info.currentLinkSpeed = words.At(kSataState) >> 1 & 7;
    StoreHighestBit(words.At(kMajorVersion) & kKnownVersionBits, info.ataMajorVersion);
    info.securityLocked |= words.Bit(IdentifyWords::kSecurityStatus, IdentifyWords::kSecurityLocked);
    info.trimSupported |= words.Bit(kDataSetManagement, kTrimBit);

    if (words.Bit(kCommandSetExtension, kWorldWideNameBit)) {
        // Unlike the other numbers, this one has its highest word first.
        info.worldWideName = 0;
        for (size_t i = 0; i < 4; ++i) info.worldWideName = info.worldWideName << 16 | words.At(kWorldWideName + i);
    }
}

}  // namespace

std::string IdentifyWords::Text(size_t first, size_t count) const {
    std::string text;
    for (size_t word = first; word < first + count; ++word) {
        for (const int byte : {At(word) >> 8, At(word) & 0xFF}) {
            text += byte >= ' ' && byte <= '~' ? static_cast<char>(byte) : ' ';
        }
    }
    return text;
}

void ATAIdentifyDevice::IdentifyDevice(ATAIdentifyInfo& info) {
    Bytes buffer(ata::kSectorSize);
    try {
        _DoIdentifyDevice(buffer);
    } catch (const KivCommandsLExcept& error) {
        _DoReadOperationToClearAtaRegistry();
        _CheckAbortBitAndZeroBufferAndRethrow(error, buffer);
    }

    const IdentifyWords words(buffer);
    ParseTexts(words, info);
    ParseGeometry(words, info);
    ParseCapabilities(words, info);
    info.readBufferSupported = AnnouncesReadBuffer(buffer);
}

void ATAIdentifyDevice::_DoIdentifyDevice(Bytes& buffer) {
    _CheckFisAndThrow(_DataIn(LOG_SITE, kIdentifyCommand, buffer));
}

void ATAIdentifyDeviceBuffer::IdentifyDevice(Bytes& buffer) {
    // What an earlier call left there must not pass for data that arrived.
    std::ranges::fill(buffer, 0);
    try {
        _DoIdentifyDevice(buffer);
    } catch (const KivCommandsLExcept& error) {
        _DoReadOperationToClearAtaRegistry();
        _CheckAbortBitAndZeroBufferAndRethrow(error, buffer);
    }
}

void ATAIdentifyDeviceBuffer::_DoIdentifyDevice(Bytes& buffer) {
    if (buffer.size() != ata::kSectorSize) {
        LOG_ERROR(L"Identify Device buffer is not " << ata::kSectorSize << L" but " << buffer.size());
        throw KivCommandsLExcept(KivCommandsLExcept::kRefused, 0);
    }
    _CheckFisAndThrow(_DataIn(LOG_SITE, kIdentifyCommand, buffer));
}

}  // namespace ostrivan
