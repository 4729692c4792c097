// The security protocols in which a portable drive's bridge takes the maker's own commands.
#pragma once

#include <functional>

#include "sim/nvme/controller.h"

namespace ostrivan::sim::portable {

inline constexpr uint8_t kFingerprintProtocol = 0xF0;
inline constexpr uint8_t kBridgeProtocol = 0xFD;

// How such a command appears in the drive's record and in a Fault.
constexpr Opcode VendorCommand(uint8_t protocol, uint16_t command) {
    return {Protocol::kVendor, uint32_t{protocol} << 16 | command};
}

// Records the protocol's commands and gives them to `handler`, with `dataIn` zeroed. False from it is a refusal.
void OnVendorProtocol(NvmeController& controller, uint8_t protocol,
                      std::function<bool(const SecurityCommand&)> handler);

}  // namespace ostrivan::sim::portable
