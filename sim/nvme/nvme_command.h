// An NVMe command as a controller sees it, by whichever road it came.
#pragma once

#include <array>
#include <span>

#include "sim/command.h"

namespace ostrivan::sim {

struct NvmeStatus {
    uint8_t type = 0;
    uint8_t code = 0;

    bool operator==(const NvmeStatus&) const = default;
    // The completion queue entry that reports this status.
    std::array<uint8_t, 16> Completion(uint16_t commandId) const;
};

namespace nvme {

// A driver, the vendor tunnel and the bridge all end in these, so each is recorded, and can be failed, on every road.
inline constexpr Opcode kGetLogPage{Protocol::kNvmeAdmin, 0x02};
inline constexpr Opcode kIdentify{Protocol::kNvmeAdmin, 0x06};
inline constexpr Opcode kGetFeatures{Protocol::kNvmeAdmin, 0x0A};
inline constexpr Opcode kFirmwareCommit{Protocol::kNvmeAdmin, 0x10};
inline constexpr Opcode kFirmwareDownload{Protocol::kNvmeAdmin, 0x11};
inline constexpr Opcode kDeviceSelfTest{Protocol::kNvmeAdmin, 0x14};
inline constexpr Opcode kSecuritySend{Protocol::kNvmeAdmin, 0x81};
inline constexpr Opcode kSecurityReceive{Protocol::kNvmeAdmin, 0x82};

inline constexpr NvmeStatus kSuccess{0, 0x00};
inline constexpr NvmeStatus kInvalidOpcode{0, 0x01};
inline constexpr NvmeStatus kInvalidField{0, 0x02};
inline constexpr NvmeStatus kInternalError{0, 0x06};
inline constexpr NvmeStatus kInvalidNamespace{0, 0x0B};
inline constexpr NvmeStatus kSequenceError{0, 0x0C};
inline constexpr NvmeStatus kInvalidFirmwareSlot{1, 0x06};
inline constexpr NvmeStatus kInvalidFirmwareImage{1, 0x07};
inline constexpr NvmeStatus kInvalidLogPage{1, 0x09};
inline constexpr NvmeStatus kNeedsConventionalReset{1, 0x0B};
inline constexpr NvmeStatus kOverlappingRange{1, 0x14};
inline constexpr NvmeStatus kSelfTestInProgress{1, 0x1D};

inline constexpr uint32_t kAllNamespaces = 0xFFFFFFFF;
inline constexpr size_t kEntrySize = 64;
inline constexpr size_t kPageSize = 4096;

// The submission entry that a translating layer builds.
Bytes Entry(Opcode opcode, uint32_t namespaceId, uint32_t cdw10, uint32_t cdw11 = 0);

}  // namespace nvme

struct NvmeCommand {
    Bytes entry;
    ByteView dataOut;
    std::span<uint8_t> dataIn;  // must outlive the request: a fault may fill it with garbage afterwards
    uint32_t timeoutSeconds = 0;

    uint8_t Code() const { return ByteView(entry).U8(0); }
    uint16_t Id() const { return ByteView(entry).Le16(2); }
    uint32_t NamespaceId() const { return Dword(1); }
    uint32_t Dword(size_t index) const { return ByteView(entry).Le32(4 * index); }

    // Gives the host `size` bytes: `data`, cut or padded with zeros. Refuses when the host has no room for them.
    NvmeStatus Answer(Bytes data, size_t size) const;
};

}  // namespace ostrivan::sim
