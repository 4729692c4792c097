// The vendor tunnel: the inbox driver takes no admin commands, so our drives also accept them inside security protocol
// FEh. The protocol-specific field holds the command; a request goes out, and its status and its answer are fetched
// with commands of their own.
#pragma once

#include <cstdint>

namespace ostrivan {

enum class TunnelCommand : std::uint16_t {
    VendorInfo = 0x01,    // answer only
    Status = 0x02,        // answer only: a TunnelStatus
    Authenticate = 0x03,  // kAuthDataSize bytes each way
    Identify = 0x05,
    GetLogPage = 0x06,
    VendorSmart = 0x09,   // answer only
    SelfTest = 0x31,      // request only
    LowPowerMode = 0x32,  // request only
};

inline constexpr std::uint32_t kAuthDataSize = 512;

// How the last request ended.
struct TunnelStatus {
    static constexpr std::uint32_t kCompleted = 1;
    static constexpr std::uint32_t kNotReady = 4;
    static constexpr std::uint16_t kAfterRequest = 0x81;

    std::uint32_t status = 0;
    std::uint16_t state = 0;
    TunnelCommand lastCommand{};
};

}  // namespace ostrivan
