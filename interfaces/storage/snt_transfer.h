// Reaches an NVMe drive whose driver takes no raw NVMe commands: through SCSI commands that the driver translates
// (SNT), the storage stack's firmware requests, and its protocol-specific property queries.
//
// The holder owns the transport and ends it with Release. One thread at a time may use it; clones are independent.
// Every operation opens and closes the device itself.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "interfaces/abi.h"
#include "interfaces/storage/transfer_result.h"

namespace ostrivan {

// A CDB or a sense buffer.
struct ScsiBufferRef {
    std::uint8_t* data = nullptr;
    std::uint32_t length = 0;
};

struct InboxFirmwareInfo {
    static constexpr std::size_t kMaxSlots = 9;
    using Revision = std::array<std::uint8_t, 8>;

    std::uint8_t activeSlot = 0;
    std::uint8_t slotCount = 0;  // how many of `revisions` are filled
    std::array<Revision, kMaxSlots> revisions{};
};
static_assert(sizeof(InboxFirmwareInfo) == 74);

enum class NVMeQuery : std::int32_t {
    IdentifyNamespace = 0,  // the sub-value is the namespace identifier
    IdentifyController = 1,
    HealthLog = 2,
    HostMemoryBuffer = 3,
};

// Every operation answers kXferFailed when its arguments are refused or the drive cannot be opened, and kXferException
// after a standard exception. Time-outs are in seconds.
struct ISNTXfer {
    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual ISNTXfer* Clone() = 0;
    virtual void Release() = 0;

    // Not offered: always kXferFailed.
    virtual int NonData(ScsiBufferRef sense, ScsiBufferRef cdb, std::uint32_t timeout) = 0;
    // kXferFailed when the system refuses the request. Otherwise `sense` is filled, and the result is kSuccess or
    // kXferScsiStatus.
    virtual int DataOut(ScsiBufferRef sense, ScsiBufferRef cdb, const std::uint8_t* data, std::uint32_t length,
                        std::uint32_t timeout) = 0;
    virtual int DataIn(ScsiBufferRef sense, ScsiBufferRef cdb, std::uint8_t* data, std::uint32_t length,
                       std::uint32_t timeout) = 0;

    // kXferRejected when the system refuses the request, kXferFailed when the driver answers with a return code.
    // `requestSize` must leave room for the answer: 68 bytes and 16 for each slot.
    virtual int InboxGetFWInfo(InboxFirmwareInfo& info, std::uint32_t requestSize, std::uint32_t timeout) = 0;
    virtual int InboxDownloadFW(std::uint32_t chunkSize, std::uint32_t imageOffset, const std::uint8_t* chunk,
                                std::uint32_t bufferSize, std::uint32_t timeout) = 0;
    // "Needs a power cycle" counts as success.
    virtual int InboxActivateFW(std::uint8_t slot, std::uint32_t timeout) = 0;

    // kXferRejected when the system refuses the query, or its answer is malformed or shorter than `length`.
    virtual int ExecuteStorageQueryProperty(NVMeQuery type, std::uint8_t* data, std::uint32_t length,
                                            std::uint32_t subValue) = 0;

    // The system error or the driver's return code of the last failure; a success does not reset it.
    std::uint32_t lastError = 0;

protected:
    ~ISNTXfer() = default;
};

}  // namespace ostrivan
