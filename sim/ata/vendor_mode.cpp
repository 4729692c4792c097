#include "sim/ata/vendor_mode.h"

#include <algorithm>
#include <utility>

#include "common/settings.h"
#include "sim/ata/ata_drive.h"

namespace ostrivan::sim {
namespace {

enum ModeFeature : uint8_t { kFirstStep = 0x51, kSecondStep = 0x52, kThirdStep = 0x53, kLeave = 0x80 };
enum RegisterFeature : uint8_t { kWrite = 0x04, kRead = 0x05 };

Bytes EnableBlock() {
    Bytes block(496);
    Append(block, FromHex(settings::kVendorModePattern.defaultValue));
    return block;
}

}  // namespace

AtaVendorMode::AtaVendorMode(AtaDrive& drive) {
    drive.OnAta(ata::kVendorMode, [this](AtaCommand& command) { ChangeMode(command); });
    drive.OnAta(ata::kVendorRegister, [this](AtaCommand& command) { AccessRegister(command); });
    drive.OnPowerCycle([this] {
        enabled = false;
        stepsDone_ = 0;
    });
}

void AtaVendorMode::ChangeMode(AtaCommand& command) {
    const int stepsBefore = std::exchange(stepsDone_, 0);
    if (command.features == kFirstStep && command.MovesNoData()) {
        stepsDone_ = 1;
    } else if (command.features == kSecondStep && stepsBefore == 1 && command.MovesNoData()) {
        stepsDone_ = 2;
    } else if (command.features == kThirdStep && stepsBefore == 2 && command.count == 1 &&
               std::ranges::equal(command.dataOut, EnableBlock())) {
        enabled = true;
    } else if (command.features == kLeave && command.MovesNoData()) {
        enabled = false;
    } else {
        command.Abort();
    }
}

void AtaVendorMode::AccessRegister(AtaCommand& command) {
    const uint32_t address =
        uint32_t{command.count} << 28 | (command.device & 0x0F) << 24 | command.MidHigh() << 8 | command.lbaLow;
    if (enabled && command.features == kRead && command.Reads(1)) {
        ByteWriter(command.dataIn).Fill(0, ata::kBlockSize, 0).Le32(0, registers[address]);
    } else if (enabled && command.features == kWrite && command.Writes(1)) {
        registers[address] = command.dataOut.Le32(0);
    } else {
        command.Abort();
    }
}

}  // namespace ostrivan::sim
