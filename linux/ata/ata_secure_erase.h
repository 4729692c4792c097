#pragma once

#include "linux/ata/ata_cmd_security.h"
#include "linux/feature.h"
#include "linux/records.h"

namespace ostrivan {

struct ATAFeat_SecureErase_Data {
    DevInfo devInfo;
};

// Erases a SATA drive with the security feature set. It sets only the master password, which never locks a drive: if
// the power fails half-way, the drive stays usable.
class ATAFeat_SecureErase : public EraseFeature {
public:
    using PassType = ATACmd_Security::ePassType;

    // The input must outlive the feature.
    explicit ATAFeat_SecureErase(const ATAFeat_SecureErase_Data* input);

    // The commands with the feature's password. A failure becomes a FeatException, except in SecurityDisablePassword,
    // which ignores it. The erase does not use SecurityUnlock: it refuses a locked drive.
    void SecuritySetPassword(ATACmd_Security& commands, PassType type, ATACmd_Security::eMasterPWCapaType capability,
                             uint16_t identifier) const;
    void SecurityErasePrepare(ATACmd_Security& commands) const;
    void SecurityEraseUnit(ATACmd_Security& commands, PassType type, uint32_t timeoutSeconds) const;
    void SecurityUnlock(ATACmd_Security& commands, PassType type) const;
    void SecurityDisablePassword(ATACmd_Security& commands, PassType type) const;

private:
    void ExecuteImp() override;

    const ATAFeat_SecureErase_Data* data;
    crypto::WipedBytes password;
};

}  // namespace ostrivan
