// Security Send and Security Receive through our own driver.
#pragma once

#include "storage/commands/nvme/native_command.h"
#include "storage/commands/nvme/vendor_tunnel.h"
#include "storage/commands/scsi/security_pages.h"

namespace ostrivan {

class NVMeSecuritySend : NVMeCommandBase {
public:
    using NVMeCommandBase::NVMeCommandBase;

    void _DoSecuritySend(SecurityProtocol protocol, std::uint16_t specific, ByteView data);
    void TCGPSIDRevertSend(std::uint8_t selector, std::uint16_t comId, ByteView data);
};

class NVMeSecurityReceive : NVMeCommandBase {
public:
    using NVMeCommandBase::NVMeCommandBase;

    void _DoSecurityReceive(SecurityProtocol protocol, std::uint16_t specific, Bytes& buffer);
    Bytes TCGPSIDRevertReceive(std::uint8_t selector, std::uint16_t comId);
    // Fetches an answer of the vendor tunnel.
    Bytes _SendOstrivanCMD_Recv(TunnelCommand command, std::uint32_t size);
};

}  // namespace ostrivan
