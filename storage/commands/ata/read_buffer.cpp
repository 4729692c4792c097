#include "storage/commands/ata/read_buffer.h"

namespace ostrivan {
namespace {

constexpr size_t kCodeOffset = 8;
constexpr size_t kCodeSize = 4;

}  // namespace

void ATAReadBuffer::ReadBuffer(std::string& text) {
    Bytes buffer(ata::kSectorSize);
    try {
        _DoReadBuffer(buffer);
    } catch (const KivCommandsLExcept& error) {
        _CheckAbortBitAndZeroBufferAndRethrow(error, buffer);
    }

    text.clear();
    for (const uint8_t byte : ByteView(buffer).Sub(kCodeOffset, kCodeSize)) {
        text += std::to_string(byte >> 4) + std::to_string(byte & 0x0F);
    }
}

void ATAReadBuffer::_DoReadBuffer(Bytes& buffer) {
    const AtaTaskFileIn command{.sectorCount = ata::SectorCount(buffer.size()), .command = ata::kReadBuffer};
    _CheckFisAndThrow(_DataIn(LOG_SITE, command, buffer));
}

}  // namespace ostrivan
