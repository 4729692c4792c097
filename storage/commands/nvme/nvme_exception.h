// How the NVMe command classes report a failed command. It never leaves a library.
#pragma once

#include <windows.h>

#include <cstdint>

namespace ostrivan {

// Deliberately no std::exception: command objects answer differently to the two.
struct NVMeCmdException {
    static constexpr std::int32_t kNotCarriedOut = -1;    // the transport failed, or the arguments were refused
    static constexpr std::int32_t kDeviceStatus = 1;      // the drive ended the command with an error
    static constexpr std::int32_t kOpenFailed = 2;        // the bridge could not be opened
    static constexpr std::int32_t kBridgeTransfer = 3;    // the transfer through the bridge failed
    static constexpr std::int32_t kUnexpectedFormat = 4;  // the drive answered with something else

    explicit NVMeCmdException(std::int32_t failure, std::uint32_t transferError = 0)
        : code(failure), err(GetLastError()), systemErr(transferError) {}

    std::int32_t code;
    std::uint32_t err;        // the thread's last system error, not necessarily of the failed call
    std::uint32_t systemErr;  // the transport's `lastError` when the transfer itself failed, otherwise 0
};

}  // namespace ostrivan
