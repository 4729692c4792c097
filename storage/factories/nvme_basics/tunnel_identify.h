// Identify Controller through the vendor tunnel, as one exchange that no other thread can come between.
#pragma once

#include "storage/commands/nvme/kiv_lock.h"
#include "storage/commands/nvme/snt_security.h"

namespace ostrivan {

inline NVMeIdentifyInfo IdentifyThroughTunnel(ISNTXfer& xfer) {
    const KivLock lock;
    SNTSecurityProtocolOut(xfer).SendIdentifyRequest();
    return SNTSecurityProtocolIn(xfer).ReceiveIdentifyController();
}

}  // namespace ostrivan
