// IDENTIFY DEVICE data, with the word numbers of ACS-3, table 45.
#include <algorithm>

#include "sim/ata/ata_drive.h"
#include "sim/ata/checksum.h"

namespace ostrivan::sim {
namespace {

constexpr uint16_t kValid = 0x4000;  // bits 15:14 of the words that have to say so
constexpr uint64_t kMaxSectors28 = 0x0FFFFFFF;
constexpr uint64_t kFirstWorldWideName = 0x5EE1'A0C0'0000'0100;

class Words {
public:
    // A number of several words has its lowest first.
    void Put(size_t word, uint64_t value, size_t count = 1) { ByteWriter(data).Le(2 * word, 2 * count, value); }

    void PutText(size_t word, size_t count, std::string text) {
        text.resize(2 * count, ' ');
        for (size_t i = 0; i < count; ++i) Put(word + i, ByteView::Of(text).Be16(2 * i));
    }

    Bytes data = Bytes(ata::kBlockSize);
};

void PutIdentity(Words& words, const AtaDrive& drive) {
    words.PutText(10, 10, drive.serial);
    words.PutText(23, 4, drive.firmware);
    words.PutText(27, 20, drive.model);
    const uint64_t worldWideName = kFirstWorldWideName + drive.number;
    for (size_t i = 0; i < 4; ++i) words.Put(111 - i, worldWideName >> 16 * i);
    words.Put(217, drive.rotationRate);
}

void PutGeometry(Words& words, const Sectors& sectors) {
    words.Put(60, std::min(sectors.Count(), kMaxSectors28), 2);
    words.Put(100, sectors.Count(), 4);
    const bool longSectors = sectors.Size() != ata::kBlockSize;
    words.Put(106, kValid | longSectors << 12);
    if (longSectors) words.Put(117, sectors.Size() / 2, 2);
}

void PutCapabilities(Words& words, const AtaDrive& drive) {
    const AtaSecurity& security = drive.security;
    words.Put(47, 0x8001);                              // one sector per multiple transfer
    words.Put(48, kValid | security.opal.has_value());  // Trusted Computing
    words.Put(76, 0x000E);                              // SATA generations 1 to 3
    words.Put(77, drive.linkGeneration << 1);
    words.Put(80, 0x07F0);                                                         // ATA-4 to ACS-3
    words.Put(82, 1 | security.supported << 1 | drive.readBufferSupported << 13);  // SMART, security, READ BUFFER
    words.Put(83, kValid | 1 << 10 | 1);      // 48-bit addresses, DOWNLOAD MICROCODE
    words.Put(84, kValid | 1 << 8 | 1 << 1);  // world wide name, self-test
    words.Put(128, security.supported | security.enabled << 1 | security.locked << 2 | security.frozen << 3);
    words.Put(169, drive.trimSupported);
}

}  // namespace

Bytes IdentifyData(const AtaDrive& drive) {
    constexpr uint8_t kChecksumSignature = 0xA5;

    Words words;
    PutIdentity(words, drive);
    PutGeometry(words, drive.sectors);
    PutCapabilities(words, drive);
    words.Put(255, kChecksumSignature);
    for (const auto& [word, value] : drive.identifyWords) words.Put(word, value);
    return ata::WithChecksum(words.data);
}

}  // namespace ostrivan::sim
