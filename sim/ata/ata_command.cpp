#include "sim/ata/ata_command.h"

namespace ostrivan::sim {
namespace {

constexpr size_t kUpperHalves = 7;  // where they begin in a recorded block

constexpr uint16_t TaskFile::*kWideRegisters[] = {&TaskFile::features, &TaskFile::count, &TaskFile::lbaLow,
                                                  &TaskFile::lbaMid, &TaskFile::lbaHigh};

}  // namespace

TaskFile TaskFile::Of(const Command& received) {
    const ByteView block(received.block);
    TaskFile registers{.device = block.U8(5), .command = block.U8(6), .extended = block.size() > kUpperHalves};
    for (size_t i = 0; i < std::size(kWideRegisters); ++i) {
        const int upper = registers.extended ? block.U8(kUpperHalves + i) : 0;
        registers.*kWideRegisters[i] = static_cast<uint16_t>(upper << 8 | block.U8(i));
    }
    return registers;
}

Bytes TaskFile::ToBlock() const {
    Bytes block;
    for (const auto wide : kWideRegisters) block.push_back(static_cast<uint8_t>(this->*wide));
    block.push_back(device);
    block.push_back(command);
    if (extended) {
        for (const auto wide : kWideRegisters) block.push_back(static_cast<uint8_t>(this->*wide >> 8));
    }
    return block;
}

void AtaCommand::Answer(ByteView data) {
    if (!Reads(count) || data.size() != dataIn.size()) return Abort();
    ByteWriter(dataIn).Copy(0, data);
}

void AtaCommand::Abort() {
    status = kErrorStatus;
    error = kAborted;
}

void AtaCommand::AbortUnless(bool accepted) {
    if (!accepted) Abort();
}

}  // namespace ostrivan::sim
