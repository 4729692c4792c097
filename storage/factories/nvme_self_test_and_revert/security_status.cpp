#include "storage/factories/nvme_self_test_and_revert/security_status.h"

#include "storage/commands/nvme/snt_security.h"

namespace ostrivan {
namespace {

// Supported, enabled and locked, with enhanced erase, and neither frozen nor out of attempts.
constexpr uint8_t kLockedByPassword = 0x27;

}  // namespace

int KivGetSecurityStatusSNT::Execute() {
    return GuardNVMeCommandSignedErr(LOG_SITE, [&] {
        SNTSecurityProtocolIn in(Xfer());
        tcgSupported_ = in.GetTCGSupport();

        const SecurityProtocolList protocols = in.GetSecProtInfoSupportedList();
        if (protocols.Has(SecurityProtocol::AtaPassword)) {
            // A drive withdraws its password security while TCG locking is in use.
            const AtaPswdStatus password = in.GetAtaDevServerPswdData();
            tcgEnabled_ = !password.supported && !password.enabled;
            class0Locked_ = password.statusByte == kLockedByPassword;
        } else {
            tcgEnabled_ = protocols.Has(SecurityProtocol::Tcg) && in.GetTCGStatus().lockingEnabled;
            class0Locked_ = false;
        }
    });
}

}  // namespace ostrivan
