// SECURITY PROTOCOL IN and OUT as the bridge of a portable drive receives them.
#pragma once

#include <functional>

#include "sim/drive.h"

namespace ostrivan::sim::portable {

inline constexpr uint8_t kFingerprintProtocol = 0xF0;
inline constexpr uint8_t kBridgeProtocol = 0xFD;

// How a command of one of the vendor's protocols appears in the drive's record and in a Fault.
constexpr Opcode VendorCommand(uint8_t protocol, uint16_t command) {
    return {Protocol::kVendor, uint32_t{protocol} << 16 | command};
}

struct SecurityCommand {
    uint16_t specific;  // the ComID, or the vendor's command
    bool toDrive;
    ByteView dataOut;
    std::span<uint8_t> dataIn;  // zeroed
};

// Gives `handler` the commands of one protocol whose CDB is in order; false from it is a check condition.
void OnSecurityProtocol(Drive& drive, uint8_t protocol, std::function<bool(const SecurityCommand&)> handler);

}  // namespace ostrivan::sim::portable
