// The two answers to Security Receive that tell whether a drive is a locked eDrive. Both parsers stay inside `length`.
#pragma once

#include <cstdint>
#include <vector>

namespace ostrivan {

struct SCSISecurityProtocol {
    // The list of supported security protocols (SPC).
    struct SECURITY_PROTOCOL_SPECIFIC_00h_SP_INFO {
        static SECURITY_PROTOCOL_SPECIFIC_00h_SP_INFO ParseSupportedProtocolIn(const uint8_t* data, uint32_t length);

        std::vector<uint8_t> supportedProtocols;
    };

    // TCG Level 0 Discovery.
    struct SECURITY_PROTOCOL_SPECIFIC_01h_EDRIVE {
        static SECURITY_PROTOCOL_SPECIFIC_01h_EDRIVE ParseLevel_0_Discovery(const uint8_t* data, uint32_t length);

        bool eDriveLocked = false;
    };

    using ProtocolList = SECURITY_PROTOCOL_SPECIFIC_00h_SP_INFO;
    using Discovery = SECURITY_PROTOCOL_SPECIFIC_01h_EDRIVE;
};

}  // namespace ostrivan
