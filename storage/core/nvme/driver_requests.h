// The requests that NVMe drivers take besides SCSI pass-through. None holds a pointer, so each has the same layout in
// 32-bit and 64-bit processes.
#pragma once

#include <windows.h>

#include <ntddscsi.h>
#include <winioctl.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/bytes.h"
#include "interfaces/storage/nvme_transfer.h"
#include "interfaces/storage/snt_transfer.h"

namespace ostrivan {

// Whether a request of these two parts has a size that the system can be told.
constexpr bool FitsInRequest(size_t headerSize, uint32_t dataSize) {
    return dataSize <= UINT32_MAX - headerSize;
}

// Every IOCTL_SCSI_MINIPORT request starts with this header. `size` is that of the whole request.
inline SRB_IO_CONTROL MiniportHeader(std::string_view signature, uint32_t controlCode, uint32_t timeout, size_t size) {
    SRB_IO_CONTROL header{.HeaderLength = sizeof header,
                          .Timeout = timeout,
                          .ControlCode = controlCode,
                          .Length = static_cast<ULONG>(size - sizeof header)};
    ByteWriter(header.Signature).Text(0, sizeof header.Signature, signature);
    return header;
}
static_assert(sizeof(SRB_IO_CONTROL) == 28);

// The pass-through request of our own driver. The data follows it.
struct NativeRequest {
    static constexpr std::string_view kSignature = "NvmeMini";
    static constexpr uint32_t kControlCode = 0xE0002000;

    enum class Direction : uint32_t { None, ToDevice, FromDevice };
    enum class Queue : uint32_t { Admin, Io };

    SRB_IO_CONTROL header;
    uint32_t vendorSpecific[6];
    NVMeSubmissionEntry command;
    NVMeCompletionEntry completion;
    Direction direction;
    Queue queue;
    uint32_t dataLength;
    uint32_t metadataLength;
    uint32_t returnBufferLength;
};
static_assert(sizeof(NativeRequest) == 152 && offsetof(NativeRequest, command) == 52);

// The driver declares the data as an array of one byte, and counts that byte on top of the data's length.
inline constexpr size_t kNativeRequestOverhead = sizeof(NativeRequest) + 1;

// SRB_IO_CONTROL and FIRMWARE_REQUEST_BLOCK of the storage stack. The function's own record follows.
struct FirmwareRequest {
    static constexpr std::string_view kSignature = "FIRMWARE";
    static constexpr uint32_t kControlCode = 0x1B0780;
    static constexpr uint32_t kForController = 1;
    static constexpr uint32_t kPowerCycleRequired = 0x20;  // a return code

    enum class Function : uint32_t { GetInfo = 1, Download = 2, Activate = 3 };

    SRB_IO_CONTROL header;
    uint32_t version = 1;
    uint32_t size = sizeof(FirmwareRequest) - sizeof header;
    Function function;
    uint32_t flags = kForController;
    uint32_t dataOffset = sizeof(FirmwareRequest);
    uint32_t dataLength;
};
static_assert(sizeof(FirmwareRequest) == 52);

// STORAGE_FIRMWARE_INFO. One FirmwareSlot for each slot follows.
struct FirmwareInfo {
    uint32_t version;
    uint32_t size;
    uint8_t upgradeSupport;
    uint8_t slotCount;
    uint8_t activeSlot;
    uint8_t pendingSlot;
    uint32_t reserved;
};

struct FirmwareSlot {
    uint8_t number;
    uint8_t readOnly;
    uint8_t reserved[6];
    InboxFirmwareInfo::Revision revision;
};
static_assert(sizeof(FirmwareInfo) == 16 && sizeof(FirmwareSlot) == 16);

// STORAGE_FIRMWARE_DOWNLOAD. The chunk follows.
struct FirmwareDownload {
    uint32_t version = 1;
    uint32_t size = sizeof(FirmwareDownload);
    uint64_t imageOffset;
    uint64_t chunkSize;
};
static_assert(sizeof(FirmwareDownload) == 24);

// STORAGE_FIRMWARE_ACTIVATE.
struct FirmwareActivate {
    uint32_t version = 1;
    uint32_t size = sizeof(FirmwareActivate);
    uint8_t slot;
    uint8_t reserved[3] = {};
};
static_assert(sizeof(FirmwareActivate) == 12);

// STORAGE_PROTOCOL_SPECIFIC_DATA.
struct ProtocolData {
    static constexpr uint32_t kNVMe = 3;

    enum class Type : uint32_t { None, Identify, LogPage, Feature };

    uint32_t protocol = kNVMe;
    Type type;
    uint32_t value;
    uint32_t subValue;
    uint32_t dataOffset = sizeof(ProtocolData);  // from the start of this record
    uint32_t dataLength;
    uint32_t reserved[4] = {};
};

// A protocol-specific STORAGE_PROPERTY_QUERY. The answer overwrites it, and the data follows.
struct ProtocolQuery {
    enum class Property : uint32_t { Adapter = 49, Device = 50 };

    Property property;
    uint32_t queryType = PropertyStandardQuery;
    ProtocolData data;
};

// STORAGE_PROTOCOL_DATA_DESCRIPTOR.
struct ProtocolAnswer {
    uint32_t version;  // both are the size of this record
    uint32_t size;
    ProtocolData data;
};
static_assert(sizeof(ProtocolQuery) == 48 && sizeof(ProtocolAnswer) == 48);

}  // namespace ostrivan
