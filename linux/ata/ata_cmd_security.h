#pragma once

#include <memory>

#include "linux/ata/ata_cmd_common.h"
#include "linux/ata/ata_dev_xfer.h"
#include "linux/byte_order.h"
#include "linux/crypto/wiped_vector.h"

namespace ostrivan {

// The commands of the ATA security feature set. A password has exactly 32 bytes. Each command opens the node for
// itself and throws XferException or CmdException.
class ATACmd_Security : public ATACmd_Common {
public:
    enum ePassType : int { eMaster = 0, eUser = 1 };
    enum eMasterPWCapaType : int { eHigh = 0, eMaximum = 1 };

    explicit ATACmd_Security(std::unique_ptr<ATADevXfer> transport) : xfer(std::move(transport)) {}

    uint64_t ReadNativeMaxAddressExt();

    // The capability and the identifier apply to a master password only.
    void SetPassword(ByteSpan password, ePassType type, eMasterPWCapaType capability, uint16_t identifier);
    void Unlock(ByteSpan password, ePassType type);
    void ErasePrepare();
    // A normal erase, never an enhanced one.
    void EraseUnit(ByteSpan password, ePassType type, uint32_t timeoutSeconds);
    void DisablePassword(ByteSpan password, ePassType type);

    // Seconds to allow for an erase, from the drive's own estimate in units of two minutes or else from its size.
    static uint32_t CalculateEraseTimeOut(uint8_t timeValue, uint32_t sectorCount);

private:
    static crypto::WipedBytes MakeDataBlock(const char* operation, ByteSpan password, ePassType type);

    AtaRegs Send(uint8_t command);
    void Send(uint8_t command, ByteSpan block, uint32_t timeoutSeconds);

    std::unique_ptr<ATADevXfer> xfer;
};

}  // namespace ostrivan
