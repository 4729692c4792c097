// An NVMe command and its completion, and the queue entries in which they travel.
#pragma once

#include <cstdint>

#include "common/bytes.h"
#include "interfaces/storage/nvme_transfer.h"

namespace ostrivan {

namespace nvme {

// Admin opcodes.
inline constexpr std::uint8_t kGetLogPage = 0x02;
inline constexpr std::uint8_t kIdentify = 0x06;
inline constexpr std::uint8_t kFirmwareCommit = 0x10;
inline constexpr std::uint8_t kFirmwareImageDownload = 0x11;
inline constexpr std::uint8_t kDeviceSelfTest = 0x14;
inline constexpr std::uint8_t kSecuritySend = 0x81;
inline constexpr std::uint8_t kSecurityReceive = 0x82;
inline constexpr std::uint8_t kNoCommand = 0xFF;

inline constexpr std::uint32_t kFirstNamespace = 1;
inline constexpr std::uint32_t kAllNamespaces = 0xFFFFFFFF;
// The slot that every update writes.
inline constexpr std::uint8_t kFirmwareSlot = 1;
// Firmware Commit, action 001b; the slot goes in the low three bits.
inline constexpr std::uint32_t kReplaceAndActivateAtReset = 1 << 3;

inline constexpr std::uint32_t kDwordSize = 4;
// The size of Identify data, and of the buffer in which log pages are fetched.
inline constexpr std::uint32_t kPageSize = 4096;
inline constexpr std::uint32_t kTimeoutSeconds = 15;

// What Identify returns (CNS).
inline constexpr std::uint8_t kCnsNamespace = 0;
inline constexpr std::uint8_t kCnsController = 1;

enum class LogPage : std::uint8_t { Health = 0x02, SelfTest = 0x06 };

// Dword 10 of a Get Log Page command that asks for `size` bytes.
constexpr std::uint32_t LogPageRequest(LogPage page, std::uint32_t size) {
    return (size / kDwordSize - 1) << 16 | static_cast<std::uint8_t>(page);
}

}  // namespace nvme

struct NVMeCmdData {
    std::uint8_t opcode = nvme::kNoCommand;
    std::uint32_t psdt = 0;
    std::uint16_t commandId = 0;
    std::uint32_t namespaceId = 0;
    std::uint64_t metadataPointer = 0;
    std::uint64_t prp1 = 0;
    std::uint64_t prp2 = 0;
    std::uint32_t cdw10 = 0;
    std::uint32_t cdw11 = 0;
    std::uint32_t cdw12 = 0;
    std::uint32_t cdw13 = 0;
    std::uint32_t cdw14 = 0;
    std::uint32_t cdw15 = 0;

    // The command that carries `length` bytes of a firmware image to `offset`; both are multiples of 4.
    static NVMeCmdData FirmwareImageDownload(std::uint32_t length, std::uint32_t offset);
    static NVMeCmdData GetLogPage(nvme::LogPage page, std::uint32_t size);

    NVMeSubmissionEntry MakeSubmissionEntry() const;
};

struct NVMeCompletionData {
    // Decodes the 16 bytes of a completion queue entry.
    explicit NVMeCompletionData(ByteView entry);

    bool Succeeded() const { return statusCodeType == 0 && statusCode == 0; }
    // Firmware Commit: the image was taken and runs after the next conventional reset.
    bool NeedsConventionalReset() const { return statusCodeType == 1 && statusCode == 0x0B; }

    std::uint32_t commandSpecific;
    std::uint16_t sqId;
    std::uint16_t sqHead;
    bool doNotRetry;
    bool more;
    std::uint8_t retryDelay;
    std::int32_t statusCodeType;
    std::int32_t statusCode;
    bool phaseTag;
    std::uint16_t commandId;
};

}  // namespace ostrivan
