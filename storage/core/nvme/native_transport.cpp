#include "storage/core/nvme/native_transport.h"

#include <algorithm>

#include "common/guard.h"
#include "common/secret.h"
#include "common/text.h"
#include "storage/commands/scsi/pass_through.h"
#include "storage/core/nvme/open_device.h"

namespace ostrivan {
namespace {

using Direction = NativeRequest::Direction;
using Queue = NativeRequest::Queue;

// The whole of dword 0: with a command identifier or flags, the command goes to the driver like any other.
constexpr uint32_t kPlainWrite = 1;
constexpr uint32_t kPlainRead = 2;

constexpr uint32_t kBlockSize = 512;

uint32_t Dword(const NVMeSubmissionEntry& command, size_t index) {
    return ByteView(command).Le32(index * sizeof(uint32_t));
}

bool IsPlainReadOrWrite(const NVMeSubmissionEntry& command) {
    return Dword(command, 0) == kPlainWrite || Dword(command, 0) == kPlainRead;
}

// NVMe counts blocks from zero, but the callers of this path put the count itself there.
uint32_t BlockCountOf(const NVMeSubmissionEntry& command) {
    return Dword(command, 12) & 0xFFFF;
}

std::array<uint8_t, 16> BuildReadWriteCdb(const NVMeSubmissionEntry& command) {
    constexpr uint8_t kRead16 = 0x88;
    constexpr uint8_t kWrite16 = 0x8A;
    std::array<uint8_t, 16> cdb{};
    ByteWriter(cdb)
        .U8(0, Dword(command, 0) == kPlainWrite ? kWrite16 : kRead16)
        .Be32(2, Dword(command, 11))
        .Be32(6, Dword(command, 10))
        .Be32(10, BlockCountOf(command));
    return cdb;
}

}  // namespace

int NVMeXfer::AdminNonData(NVMeCompletionEntry& completion, const NVMeSubmissionEntry& command, uint32_t timeout) {
    return Dispatch({Queue::Admin, Direction::None, completion, command, timeout});
}

int NVMeXfer::AdminDataOut(NVMeCompletionEntry& completion, const NVMeSubmissionEntry& command, const uint8_t* data,
                           uint32_t length, uint32_t timeout) {
    return Dispatch({Queue::Admin, Direction::ToDevice, completion, command, timeout, data, length});
}

int NVMeXfer::AdminDataIn(NVMeCompletionEntry& completion, const NVMeSubmissionEntry& command, uint8_t* data,
                          uint32_t length, uint32_t timeout) {
    return Dispatch({Queue::Admin, Direction::FromDevice, completion, command, timeout, data, length});
}

int NVMeXfer::IONonData(NVMeCompletionEntry& completion, const NVMeSubmissionEntry& command, uint32_t timeout) {
    return Dispatch({Queue::Io, Direction::None, completion, command, timeout});
}

int NVMeXfer::IODataOut(NVMeCompletionEntry& completion, const NVMeSubmissionEntry& command, const uint8_t* data,
                        uint32_t length, uint32_t timeout) {
    return Dispatch({Queue::Io, Direction::ToDevice, completion, command, timeout, data, length});
}

int NVMeXfer::IODataIn(NVMeCompletionEntry& completion, const NVMeSubmissionEntry& command, uint8_t* data,
                       uint32_t length, uint32_t timeout) {
    return Dispatch({Queue::Io, Direction::FromDevice, completion, command, timeout, data, length});
}

int NVMeXfer::Dispatch(const Exchange& exchange) {
    if (exchange.direction != Direction::None && (!exchange.data || exchange.length == 0)) return kXferFailed;
    return Guard(LOG_SITE, kXferFailed, [&] {
        const bool asScsi = exchange.queue == Queue::Io && IsPlainReadOrWrite(exchange.command);
        return asScsi ? _SendScsiReadWrite(exchange) : _SendMiniportRequest(exchange);
    });
}

int NVMeXfer::_SendMiniportRequest(const Exchange& exchange) {
    if (!FitsInRequest(kNativeRequestOverhead, exchange.length)) return kXferFailed;
    const platform::Device controller = OpenForRequest(AnsiToWide(controller_.ctrlPath), lastError);
    if (!controller) return kXferFailed;

    Secret<Bytes> buffer(kNativeRequestOverhead + exchange.length);  // a Security Send carries credentials
    const NativeRequest request{
        .header =
            MiniportHeader(NativeRequest::kSignature, NativeRequest::kControlCode, exchange.timeout, buffer.size()),
        .command = exchange.command,
        .direction = exchange.direction,
        .queue = exchange.queue,
        .dataLength = exchange.length,
        .returnBufferLength = static_cast<uint32_t>(buffer.size()),
    };
    ByteWriter(buffer).Write(0, request);
    if (exchange.direction == Direction::ToDevice) {
        ByteWriter(buffer).Copy(sizeof request, {exchange.data, exchange.length});
    }

    if (!controller.Exchange(IOCTL_SCSI_MINIPORT, buffer)) {
        lastError = GetLastError();
        return kXferFailed;
    }
    const auto answer = ByteView(buffer).Read<NativeRequest>();
    if (answer.header.ReturnCode != 0) {
        lastError = answer.header.ReturnCode;
        return kXferRejected;
    }

    exchange.completion = answer.completion;
    if (exchange.direction == Direction::FromDevice) {
        std::ranges::copy(ByteView(buffer).Sub(sizeof answer, exchange.length), const_cast<uint8_t*>(exchange.data));
    }
    return kSuccess;
}

int NVMeXfer::_SendScsiReadWrite(const Exchange& exchange) {
    // The drive works directly on the caller's memory, so the blocks must lie within it.
    const uint32_t byteCount = BlockCountOf(exchange.command) * kBlockSize;
    if (exchange.direction == Direction::None || byteCount > exchange.length) return kXferFailed;

    const uint32_t namespaceId = Dword(exchange.command, 1);
    if (namespaceId == 0 || namespaceId > controller_.nsNumbers.size()) return kXferFailed;
    const auto disk = OpenForRequest(platform::PhysicalDrivePath(controller_.nsNumbers[namespaceId - 1]), lastError);
    if (!disk) return kXferFailed;

    const auto cdb = BuildReadWriteCdb(exchange.command);
    const bool toDevice = exchange.direction == Direction::ToDevice;
    ScsiPassThrough request({.cdb = cdb,
                             .direction = toDevice ? ScsiPassThrough::Direction::Out : ScsiPassThrough::Direction::In,
                             .data = exchange.data,
                             .length = byteCount,
                             .timeout = exchange.timeout,
                             .targetId = kNamespaceTargetId,
                             .senseFiller = ScsiPassThrough::kSenseFiller});
    if (!request.Send(disk)) {
        lastError = GetLastError();
        return kXferFailed;
    }
    return request.Status() == ScsiPassThrough::kStatusGood ? kSuccess : kXferFailed;
}

}  // namespace ostrivan
