#include "storage/commands/ata/trusted_receive.h"

namespace ostrivan {
namespace {

constexpr uint8_t kTcgProtocol = 0x01;
constexpr uint8_t kDiscoveryComId = 0x01;
constexpr uint32_t kDiscoveryTimeoutSeconds = 20;

}  // namespace

TcgLockingStatus ATATrustedReceive::GetLockingStatus() {
    Bytes buffer(ata::kSectorSize);
    _DoTrustedReceive(buffer);
    return TcgLockingStatus::Parse(buffer);
}

void ATATrustedReceive::_DoTrustedReceive(Bytes& buffer) {
    const AtaTaskFileIn command{.features = kTcgProtocol,
                                .sectorCount = ata::SectorCount(buffer.size()),
                                .lbaMid = kDiscoveryComId,
                                .command = ata::kTrustedReceive};
    const auto registers = _DataIn(LOG_SITE, command, buffer, kDiscoveryTimeoutSeconds);
    if (_FailedWithoutData(registers, buffer)) _CheckFisAndThrow(registers);
}

}  // namespace ostrivan
