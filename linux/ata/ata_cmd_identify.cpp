#include "linux/ata/ata_cmd_identify.h"

#include "linux/exceptions.h"

namespace ostrivan {
namespace {

constexpr uint8_t kIdentifyDevice = 0xEC;

constexpr size_t kEraseTimeWord = 89;
// Word 87 is valid where its bits 15:14 hold 01b; bit 8 then says that words 108 to 111 hold the World Wide Name, most
// significant word first.
constexpr size_t kFeaturesDefaultWord = 87;
constexpr uint16_t kValidityBits = 0xC000;
constexpr uint16_t kValid = 0x4000;
constexpr uint16_t kHasWorldWideName = 1 << 8;
constexpr size_t kWorldWideNameWord = 108;
constexpr size_t kWorldWideNameWords = 4;
constexpr size_t kSecurityStatusWord = 128;
constexpr uint16_t kSecuritySupported = 1 << 0;
constexpr uint16_t kSecurityLocked = 1 << 2;
constexpr uint16_t kSecurityFrozen = 1 << 3;

// The time counts units of two minutes, in 8 bits or, with bit 15 set, in 15. The highest value means "longer still".
uint32_t EraseSeconds(uint16_t word) {
    constexpr uint32_t kSecondsPerUnit = 120;
    constexpr uint32_t kOpenEndedLongFormSeconds = 7'863'960;

    const bool longForm = (word & 0x8000) != 0;
    const uint32_t highest = longForm ? 0x7FFF : 0xFF;
    const uint32_t units = word & highest;
    if (units == highest) {
        return longForm ? kOpenEndedLongFormSeconds : kOpenEndedEraseSeconds;
    }
    return units * kSecondsPerUnit;
}

}  // namespace

// A name of zeros names no disk, as a serial number of blanks names none: a disk that says it has a name and leaves it
// unset would otherwise be every such disk.
std::optional<uint64_t> ATACmd_Identify::ExtractWorldWideName() const {
    const uint16_t features = ExtractWord(kFeaturesDefaultWord);
    if ((features & kValidityBits) != kValid || (features & kHasWorldWideName) == 0) {
        return std::nullopt;
    }
    uint64_t name = 0;
    for (size_t word = kWorldWideNameWord; word < kWorldWideNameWord + kWorldWideNameWords; ++word) {
        name = name << 16 | ExtractWord(word);
    }
    return name != 0 ? std::optional(name) : std::nullopt;
}

void ATACmd_Identify::GetIdentifyData() {
    try {
        const ScopedOpen open(*xfer);
        AtaRegs regs{.count = static_cast<uint8_t>(identifyData.size() / kSectorSize), .command = kIdentifyDevice};
        xfer->AtaDataIn(regs, identifyData, kTimeoutSeconds);
        CheckFisAndThrow(regs);
    } catch (const CmdException& cause) {
        Logger::LogErr(__func__, "Commands exception");
        throw FeatException(FeatException::eIdentifyCommandFailed, cause.message);
    } catch (const XferException& cause) {
        Logger::LogErr(__func__, "Transport exception");
        throw FeatException(FeatException::eIdentifyTransferFailed, cause.message);
    }
}

void ATACmd_Identify::ParseIdentifyData(DevInfo& info) const {
    info.serialNumber = ExtractAtaString(10, 19);
    info.firmwareRevision = ExtractAtaString(23, 26);
    info.modelName = WithoutTrailingBlanks(ExtractAtaString(27, 46));
    info.eraseTimeSeconds = EraseSeconds(ExtractWord(kEraseTimeWord));
    info.worldWideName = ExtractWorldWideName();

    const uint16_t security = ExtractWord(kSecurityStatusWord);
    info.securitySupported = (security & kSecuritySupported) != 0;
    info.securityLocked = (security & kSecurityLocked) != 0;
    info.securityFrozen = (security & kSecurityFrozen) != 0;
}

std::string ATACmd_Identify::ExtractAtaString(size_t firstWord, size_t lastWord) const {
    std::string text;
    for (size_t word = firstWord; word <= lastWord; ++word) {
        for (uint8_t byte : {ExtractByte(2 * word + 1), ExtractByte(2 * word)}) {
            text += IsAtaChar(byte) ? static_cast<char>(byte) : ' ';
        }
    }
    return text;
}

}  // namespace ostrivan
