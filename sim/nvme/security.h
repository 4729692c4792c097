// The security of one of the maker's NVMe drives: the list of protocols, a TCG Opal device, the class-0 password with
// its PSID revert, and the eDrive switch.
#pragma once

#include <optional>

#include "sim/nvme/controller.h"
#include "sim/tcg/opal_device.h"

namespace ostrivan::sim {

class NvmeSecurity {
public:
    // The security status byte of the password protocol.
    static constexpr uint8_t kNoPassword = 0x21;
    static constexpr uint8_t kPasswordUnlocked = 0x23;
    static constexpr uint8_t kPasswordLocked = 0x27;

    explicit NvmeSecurity(NvmeController& controller);

    bool offersTcg = true;
    OpalDevice opal;  // its PSID is also that of the class-0 revert
    // The flags of a Single User Mode feature that follows the device's own in Level 0 Discovery.
    std::optional<uint8_t> singleUserMode;

    // Nothing: the protocol is not offered. It reads as 0 while TCG locking is enabled.
    std::optional<uint8_t> passwordStatus = kNoPassword;

    bool eDriveSupported = false;  // lists IEEE 1667
    bool keepsEDriveSwitch = true;

    // Whether the medium is out of reach.
    bool IsLocked() const;

private:
    NvmeStatus ListProtocols(const SecurityCommand& command) const;
    NvmeStatus ServeTcg(const SecurityCommand& command);
    NvmeStatus ReportPassword(const SecurityCommand& command);
    NvmeStatus ServeEDriveSwitch(const SecurityCommand& command);
    NvmeStatus RevertClass0(const SecurityCommand& command);

    Bytes Discovery();
    bool IsTcgLockingEnabled();

    NvmeController& controller_;
};

}  // namespace ostrivan::sim
