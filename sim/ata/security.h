// The security of an ATA drive: the security feature set's state, TCG Opal, the eDrive log, and the answer to an
// authentication challenge.
#pragma once

#include <optional>

#include "sim/ata/ata_command.h"
#include "sim/tcg/opal_device.h"

namespace ostrivan::sim {

class AtaDrive;

class AtaSecurity {
public:
    static constexpr uint8_t kAuthenticationLog = 0xA1;
    static constexpr uint8_t kEDriveLog = 0xA5;

    explicit AtaSecurity(AtaDrive& drive);

    bool IsMediumLocked() const { return locked || (opal && opal->IsLocked()); }

    // The byte of the eDrive log that holds the state: 01h switched off, 03h ready to enable, 1Bh enabled.
    uint8_t& EDriveState() { return eDriveLog[8]; }

    // The security feature set. A drive with a password comes up locked.
    bool supported = true;
    bool enabled = false;
    bool locked = false;
    bool frozen = false;

    // Reset it for a drive without TCG, which aborts the trusted commands.
    std::optional<OpalDevice> opal{std::in_place};
    Bytes eDriveLog = Bytes(ata::kBlockSize);
    bool genuine = true;

private:
    void AddTrustedCommands(AtaDrive& drive);
    void AddVendorLogs(AtaDrive& drive);

    Bytes challengeAnswer_;
};

}  // namespace ostrivan::sim
