#include "linux/ata/ata_cmd_security.h"

#include <algorithm>

#include "linux/exceptions.h"

namespace ostrivan {
namespace {

constexpr uint8_t kReadNativeMaxAddressExt = 0x27;
constexpr uint8_t kSecuritySetPassword = 0xF1;
constexpr uint8_t kSecurityUnlock = 0xF2;
constexpr uint8_t kSecurityErasePrepare = 0xF3;
constexpr uint8_t kSecurityEraseUnit = 0xF4;
constexpr uint8_t kSecurityDisablePassword = 0xF6;

constexpr uint8_t kDeviceLba = 0x40;

// The data block: a control word, the password, the master password identifier.
constexpr uint16_t kControlMaster = 1 << 0;
constexpr uint16_t kControlMaximum = 1 << 8;
constexpr size_t kPasswordOffset = 2;
constexpr size_t kPasswordSize = 32;
constexpr size_t kIdentifierOffset = 34;

}  // namespace

uint64_t ATACmd_Security::ReadNativeMaxAddressExt() {
    const AtaRegs regs = Send(kReadNativeMaxAddressExt);
    return regs.LowerLba() | regs.UpperLba();
}

void ATACmd_Security::SetPassword(ByteSpan password, ePassType type, eMasterPWCapaType capability,
                                  uint16_t identifier) {
    crypto::WipedBytes block = MakeDataBlock(__func__, password, type);
    if (type == eMaster) {
        StoreLe16(block.data(), kControlMaster | (capability == eMaximum ? kControlMaximum : 0));
        StoreLe16(&block[kIdentifierOffset], identifier);
    }
    Send(kSecuritySetPassword, block, kTimeoutSeconds);
}

void ATACmd_Security::Unlock(ByteSpan password, ePassType type) {
    Send(kSecurityUnlock, MakeDataBlock(__func__, password, type), kTimeoutSeconds);
}

void ATACmd_Security::ErasePrepare() {
    Send(kSecurityErasePrepare);
}

void ATACmd_Security::EraseUnit(ByteSpan password, ePassType type, uint32_t timeoutSeconds) {
    Send(kSecurityEraseUnit, MakeDataBlock(__func__, password, type), timeoutSeconds);
}

void ATACmd_Security::DisablePassword(ByteSpan password, ePassType type) {
    Send(kSecurityDisablePassword, MakeDataBlock(__func__, password, type), kTimeoutSeconds);
}

uint32_t ATACmd_Security::CalculateEraseTimeOut(uint8_t timeValue, uint32_t sectorCount) {
    constexpr uint32_t kSecondsPerUnit = 120;
    constexpr uint32_t kMarginSeconds = 300;
    constexpr uint32_t kSectorsPerSecond = 61'440;  // 30 MiB

    const bool hasEstimate = timeValue != 0 && timeValue != UINT8_MAX;
    return hasEstimate ? timeValue * kSecondsPerUnit + kMarginSeconds : sectorCount / kSectorsPerSecond;
}

crypto::WipedBytes ATACmd_Security::MakeDataBlock(const char* operation, ByteSpan password, ePassType type) {
    if (password.size() != kPasswordSize) {
        Logger::LogErr(operation, "Data size should be 32bytes");
        throw CmdException(CmdException::eInvalidDataSize, "Data size should be 32");
    }
    crypto::WipedBytes block(kSectorSize);
    StoreLe16(block.data(), type == eMaster ? kControlMaster : 0);
    std::ranges::copy(password, &block[kPasswordOffset]);
    return block;
}

AtaRegs ATACmd_Security::Send(uint8_t command) {
    const ScopedOpen open(*xfer);
    AtaRegs regs{.device = kDeviceLba, .command = command};
    xfer->AtaNonData(regs, kTimeoutSeconds);
    CheckFisAndThrow(regs);
    return regs;
}

// The count stays 0: these commands always take one sector, and the kernel goes by the length of the buffer.
void ATACmd_Security::Send(uint8_t command, ByteSpan block, uint32_t timeoutSeconds) {
    const ScopedOpen open(*xfer);
    AtaRegs regs{.device = kDeviceLba, .command = command};
    xfer->AtaDataOut(regs, block, timeoutSeconds);
    CheckFisAndThrow(regs);
}

}  // namespace ostrivan
