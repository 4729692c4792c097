// A PSID revert names the security protocol of each message by number, and may use only the two of TCG.
#pragma once

#include <cstdint>

#include "common/log.h"
#include "storage/commands/nvme/nvme_exception.h"
#include "storage/commands/scsi/security_pages.h"

namespace ostrivan {

inline SecurityProtocol SelectTcgProtocol(const LogSite& site, std::uint8_t selector) {
    const auto protocol = static_cast<SecurityProtocol>(selector);
    if (protocol != SecurityProtocol::Tcg && protocol != SecurityProtocol::TcgManagement) {
        LOG_AT(site, kLogError, L"Not support security protocol [" << selector << L"]");
        throw NVMeCmdException(NVMeCmdException::kNotCarriedOut);
    }
    return protocol;
}

}  // namespace ostrivan
