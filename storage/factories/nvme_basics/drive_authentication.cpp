#include "storage/factories/nvme_basics/drive_authentication.h"

#include "storage/commands/nvme/kiv_lock.h"
#include "storage/commands/nvme/snt_security.h"

namespace ostrivan {

int KivDevSSDAuthNVMe::Execute() {
    return GuardNVMeCommand(LOG_SITE, [&] {
        const KivLock lock(DrivePath());
        SNTSecurityProtocolOut(Xfer()).SendAuthData(data_);
        // Should the read fail, the challenge must not pass for the answer.
        data_.assign(kAuthDataSize, 0);
        data_ = SNTSecurityProtocolIn(Xfer()).GetAuthResponse();
    });
}

}  // namespace ostrivan
