// The CDBs of SECURITY PROTOCOL IN and OUT (SPC), with the length counted in bytes.
#pragma once

#include <array>

#include "common/bytes.h"
#include "storage/commands/scsi/security_pages.h"

namespace ostrivan {

using SecurityCdb = std::array<uint8_t, 12>;

inline SecurityCdb MakeSecurityCdb(uint8_t opcode, SecurityProtocol protocol, uint16_t specific, size_t length) {
    SecurityCdb cdb{opcode, static_cast<uint8_t>(protocol)};
    ByteWriter(cdb).Be16(2, specific).Be32(6, static_cast<uint32_t>(length));
    return cdb;
}

inline SecurityCdb SecurityInCdb(SecurityProtocol protocol, uint16_t specific, size_t length) {
    constexpr uint8_t kSecurityProtocolIn = 0xA2;
    return MakeSecurityCdb(kSecurityProtocolIn, protocol, specific, length);
}

inline SecurityCdb SecurityOutCdb(SecurityProtocol protocol, uint16_t specific, size_t length) {
    constexpr uint8_t kSecurityProtocolOut = 0xB5;
    return MakeSecurityCdb(kSecurityProtocolOut, protocol, specific, length);
}

}  // namespace ostrivan
