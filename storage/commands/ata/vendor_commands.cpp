#include "storage/commands/ata/vendor_commands.h"

#include "common/settings.h"

namespace ostrivan {
namespace {

enum RegisterFeature : uint8_t { kWriteRegister = 0x04, kReadRegister = 0x05 };
enum ModeFeature : uint8_t { kEnableFirst = 0x51, kEnableSecond = 0x52, kEnableThird = 0x53, kDisable = 0x80 };

// The 28-bit LBA carries the low 28 bits of the address, and the count the other four.
AtaTaskFileIn RegisterCommand(RegisterFeature feature, uint64_t address) {
    return {.features = feature,
            .sectorCount = static_cast<uint8_t>(address >> 28 & 0x0F),
            .lbaLow = static_cast<uint8_t>(address),
            .lbaMid = static_cast<uint8_t>(address >> 8),
            .lbaHigh = static_cast<uint8_t>(address >> 16),
            .device = static_cast<uint8_t>(address >> 24 & 0x0F),
            .command = ata::kVendorRegister};
}

AtaTaskFileIn ModeCommand(ModeFeature feature, uint8_t sectorCount = 0) {
    return {.features = feature, .sectorCount = sectorCount, .command = ata::kVendorMode};
}

}  // namespace

void ATADevSFRRead::_DoSFRReadDevice(Bytes& buffer) {
    _CheckFisAndThrow(_DataIn(LOG_SITE, RegisterCommand(kReadRegister, address), buffer));
}

void ATADevSFRWrite::_DoSFRWriteDevice() {
    Bytes block(ata::kSectorSize);
    ByteWriter(block).Le32(0, static_cast<uint32_t>(value));
    _CheckFisAndThrow(_DataOut(LOG_SITE, RegisterCommand(kWriteRegister, address), block));
}

void ATAVuEnableDevice::EnableVUE() {
    _Do1stVUE();
    _Do2ndVUE();
    _Do3rdVUE();
}

void ATAVuEnableDevice::_Do1stVUE() {
    _CheckFisAndThrow(_NonData(LOG_SITE, ModeCommand(kEnableFirst)));
}

void ATAVuEnableDevice::_Do2ndVUE() {
    _CheckFisAndThrow(_NonData(LOG_SITE, ModeCommand(kEnableSecond)));
}

void ATAVuEnableDevice::_Do3rdVUE() {
    const Secret<Bytes> pattern = ReadKeySetting(settings::kVendorModePattern);
    Secret<Bytes> block(ata::kSectorSize);
    ByteWriter(block).Copy(block.size() - pattern.size(), pattern);
    _CheckFisAndThrow(_DataOut(LOG_SITE, ModeCommand(kEnableThird, 1), block));
}

void ATAVuDisableDevice::_DoDisableVUE() {
    _CheckFisAndThrow(_NonData(LOG_SITE, ModeCommand(kDisable)));
}

}  // namespace ostrivan
