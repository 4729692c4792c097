#include "storage/commands/ata/trusted_receive.h"

namespace ostrivan {
namespace {

constexpr uint8_t kTcgProtocol = 0x01;
constexpr uint8_t kDiscoveryComId = 0x01;
constexpr uint32_t kDiscoveryTimeoutSeconds = 20;

constexpr size_t kDiscoveryHeaderSize = 48;
constexpr size_t kDescriptorHeaderSize = 4;  // feature code (2 bytes), version, length of the rest
constexpr uint16_t kLockingFeature = 0x0002;
constexpr uint16_t kOpal2Feature = 0x0203;

void ReadLockingFlags(ByteView fields, TcgLockingStatus& status) {
    status.lockingSupported = fields.Bit(0, 0);
    status.lockingEnabled = fields.Bit(0, 1);
    status.locked = fields.Bit(0, 2);
    status.mbrEnabled = fields.Bit(0, 4);
    status.mbrDone = fields.Bit(0, 5);
}

TcgLockingStatus ParseDiscovery(ByteView page) {
    TcgLockingStatus status;
    for (size_t at = kDiscoveryHeaderSize; at + kDescriptorHeaderSize <= page.size();
         at += kDescriptorHeaderSize + page.U8(at + 3)) {
        const uint16_t feature = page.Be16(at);
        const ByteView fields = page.From(at + kDescriptorHeaderSize);
        if (feature == kLockingFeature && !fields.empty()) ReadLockingFlags(fields, status);
        if (feature == kOpal2Feature && fields.size() >= 2) status.baseComId = fields.Be16(0);
    }
    return status;
}

}  // namespace

TcgLockingStatus ATATrustedReceive::GetLockingStatus() {
    Bytes buffer(ata::kSectorSize);
    _DoTrustedReceive(buffer);
    return ParseDiscovery(buffer);
}

void ATATrustedReceive::_DoTrustedReceive(Bytes& buffer) {
    const AtaTaskFileIn command{.features = kTcgProtocol,
                                .sectorCount = ata::SectorCount(buffer.size()),
                                .lbaMid = kDiscoveryComId,
                                .command = ata::kTrustedReceive};
    _DataIn(LOG_SITE, command, buffer, kDiscoveryTimeoutSeconds);
}

}  // namespace ostrivan
