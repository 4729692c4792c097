/*
 * Turns the buffers of three kinds of Windows control request into NVMe commands and writes the
 * results back. Each of the public functions returns false for a request of another kind, so that
 * the caller can try the next, and throws RequestFailed for a malformed one of its own. The answer
 * starts as a copy of the request, and only the parts that change are overwritten. A native
 * request reports the NVMe status itself, a firmware request a return code, and a protocol query
 * just a Windows error.
 */
#include "sim/nvme/driver_requests.h"

#include <ntddscsi.h>

namespace ostrivan::sim {
namespace {

constexpr size_t kHeaderSize = sizeof(SRB_IO_CONTROL);

void Require(bool wellFormed) {
    if (!wellFormed) throw RequestFailed{ERROR_INVALID_PARAMETER};
}

// When the request has this signature: checks its header, and starts the answer as a copy of the request.
bool BeginMiniportRequest(ControlRequest& request, std::string_view signature, ULONG controlCode) {
    const auto header = request.input.Read<SRB_IO_CONTROL>();
    // The signature is tested first, because a foreign one must lead to false and not to the
    // exception of the header checks.
    if (ByteView(header.Signature).Text() != signature) return false;
    // Length counts only what follows the header: a request of 116 bytes with its 28-byte header
    // says 88.
    Require(header.HeaderLength == kHeaderSize && header.ControlCode == controlCode &&
            header.Length == request.input.size() - kHeaderSize);
    request.Answer(request.input);
    return true;
}

uint32_t TimeoutOf(const ControlRequest& request) {
    return request.input.Read<SRB_IO_CONTROL>().Timeout;
}

// The storage stack's firmware interface.
namespace fw {

constexpr ULONG kControlCode = 0x1B0780;
// Counted from the start of the request: 28 bytes of SRB_IO_CONTROL, then a request block of 24.
constexpr size_t kData = 52;
enum Function : uint32_t { kGetInfo = 1, kDownload = 2, kActivate = 3 };
enum ReturnCode : uint32_t { kSuccess = 0, kError = 1, kBufferTooSmall = 5, kPowerCycleRequired = 0x20 };

// A commit that still waits for a reset has been accepted, so it must not turn into kError.
ReturnCode ReturnCodeFor(NvmeStatus status) {
    if (status == nvme::kNeedsConventionalReset) return kPowerCycleRequired;
    return status == nvme::kSuccess ? kSuccess : kError;
}

ReturnCode GetInfo(std::span<uint8_t> answer, NvmeController& controller, uint8_t slotCount) {
    constexpr size_t kInfoSize = 16;
    constexpr size_t kSlotSize = 16;
    const size_t logSize = 8 + 8 * slotCount;
    // This check also covers the log, which is first read into the same buffer: with 3 slots the
    // answer needs 16 + 48 = 64 bytes and the log 32.
    if (answer.size() < kInfoSize + kSlotSize * slotCount) return kBufferTooSmall;

    // The command wants the count of dwords less one: 3 slots make a log of 32 bytes, so the count
    // is 7 and cdw10 is 0x00070003.
    const uint32_t cdw10 = static_cast<uint32_t>(logSize / 4 - 1) << 16 | NvmeFirmware::kSlotLog;
    const NvmeStatus status =
        controller.Execute({.entry = nvme::Entry(nvme::kGetLogPage, nvme::kAllNamespaces, cdw10), .dataIn = answer});
    if (status != nvme::kSuccess) return kError;

    // Copied out first, because the answer is about to be cleared and built over the log.
    const Bytes log = ByteView(answer).Sub(0, logSize).ToBytes();
    ByteWriter info(answer);
    info.Fill(0, answer.size(), 0).Le32(0, 1).Le32(4, kInfoSize).U8(8, 1).U8(9, slotCount).U8(10, log[0]).U8(11, 0xFF);
    for (size_t slot = 1; slot <= slotCount; ++slot) {
        // Slots count from 1, entries from 0: slot 2 has its entry at 32, and its revision goes
        // from bytes 16 to 23 of the log to offset 40.
        const size_t entry = kInfoSize + kSlotSize * (slot - 1);
        info.U8(entry, static_cast<uint8_t>(slot)).Copy(entry + 8, ByteView(log).Sub(8 * slot, 8));
    }
    return kSuccess;
}

ReturnCode Download(ByteView data, NvmeController& controller, uint32_t timeout) {
    constexpr size_t kImage = 24;
    Require(data.Le32(0) == 1 && data.Le32(4) == kImage);
    const uint64_t offset = data.Le64(8);
    const ByteView piece = data.Sub(kImage, data.Le64(16));
    // An empty piece must stop here, since its length less one would wrap round. The command
    // counts in dwords: 4096 bytes at offset 8192 become 1023 and 2048.
    if (piece.empty() || piece.size() % 4 != 0 || offset % 4 != 0) return kError;
    const Bytes entry = nvme::Entry(nvme::kFirmwareDownload, 0, static_cast<uint32_t>(piece.size() / 4 - 1),
                                    static_cast<uint32_t>(offset / 4));
    return ReturnCodeFor(controller.Execute({entry, piece, {}, timeout}));
}

ReturnCode Activate(ByteView data, NvmeController& controller, uint32_t timeout) {
    constexpr uint32_t kReplaceAndActivateAtReset = 0x08;
    Require(data.Le32(0) == 1 && data.Le32(4) == 12);
    // The action stands above the three slot bits, so slot 2 gives 0x0A, which
    // NvmeFirmware::Commit takes apart again.
    const Bytes entry = nvme::Entry(nvme::kFirmwareCommit, 0, kReplaceAndActivateAtReset | data.U8(8));
    return ReturnCodeFor(controller.Execute({entry, {}, {}, timeout}));
}

}  // namespace fw

// The command that a protocol-specific query stands for.
Bytes QueriedCommand(uint32_t dataType, uint32_t value, uint32_t subValue, uint32_t length) {
    enum DataType { kIdentify = 1, kLogPage = 2, kFeature = 3 };
    switch (dataType) {
        case kIdentify: return nvme::Entry(nvme::kIdentify, subValue, value);
        // The sub-value is ignored for a log page. With a length of 512, page 2 gives 127 << 16 |
        // 2.
        case kLogPage: return nvme::Entry(nvme::kGetLogPage, nvme::kAllNamespaces, (length / 4 - 1) << 16 | value);
        case kFeature: return nvme::Entry(nvme::kGetFeatures, 0, value);
        default: throw RequestFailed{ERROR_INVALID_PARAMETER};
    }
}

}  // namespace

bool ServeNativeRequest(ControlRequest& request, NvmeController& controller) {
    enum Offset : size_t {
        kEntry = 52,
        kCompletion = 116,
        kDirection = 132,
        kQueue = 136,
        kDataLength = 140,
        kReturnLength = 148,
        kData = 152,
    };
    enum Direction : uint32_t { kNoData, kToDevice, kFromDevice };
    if (!BeginMiniportRequest(request, "NvmeMini", 0xE0002000)) return false;

    const ByteView input = request.input;
    const uint32_t direction = input.Le32(kDirection);
    const uint32_t length = input.Le32(kDataLength);
    // The structure is one byte longer than its data needs: 4096 bytes of data make a request of
    // 152 + 1 + 4096 = 4249. A direction without data is malformed, and so is data without a
    // direction.
    Require(input.size() == kData + 1 + length && input.Le32(kReturnLength) == input.size() &&
            direction <= kFromDevice && (direction == kNoData) == (length == 0) && input.Le32(kQueue) <= 1);

    NvmeCommand command{.entry = input.Sub(kEntry, nvme::kEntrySize).ToBytes(), .timeoutSeconds = TimeoutOf(request)};
    if (direction == kToDevice) command.dataOut = input.Sub(kData, length);
    // Data for the host lands directly in the answer, at the offset that outgoing data has in the
    // request.
    if (direction == kFromDevice) command.dataIn = request.output.subspan(kData, length);

    NvmeStatus status = nvme::kSuccess;
    // Queue 0 is the admin queue. A command for queue 1 meets no handler and succeeds unless the
    // drive refuses it.
    if (input.Le32(kQueue) == 0) {
        status = controller.Execute(command);
    } else if (!controller.drive.Receive({{Protocol::kNvmeIo, command.Code()},
                                          command.entry,
                                          command.dataOut.ToBytes(),
                                          length,
                                          command.timeoutSeconds})) {
        status = nvme::kInternalError;
    }
    // A failed command is still a served request: the host finds the status in the completion
    // entry, under its own command id.
    ByteWriter(request.output).Copy(kCompletion, status.Completion(command.Id()));
    return true;
}

bool ServeFirmwareRequest(ControlRequest& request, NvmeController& controller, const NvmeFirmware& firmware) {
    if (!BeginMiniportRequest(request, "FIRMWARE", fw::kControlCode)) return false;

    // Version, size, function, flags ("for the controller"), data offset, data length.
    const ByteView block = request.input.From(kHeaderSize);
    const ByteView data = request.input.From(fw::kData);
    Require(block.Le32(0) == 1 && block.Le32(4) == 24 && block.Le32(12) == 1 && block.Le32(16) == fw::kData &&
            block.Le32(20) == data.size());

    fw::ReturnCode code;
    switch (block.Le32(8)) {
        // The answer is as long as the request, so the host must send a buffer that already has
        // room for the slot information.
        case fw::kGetInfo: code = fw::GetInfo(request.output.subspan(fw::kData), controller, firmware.slotCount); break;
        case fw::kDownload: code = fw::Download(data, controller, TimeoutOf(request)); break;
        case fw::kActivate: code = fw::Activate(data, controller, TimeoutOf(request)); break;
        default: throw RequestFailed{ERROR_INVALID_PARAMETER};
    }
    ByteWriter(request.output).Le32(offsetof(SRB_IO_CONTROL, ReturnCode), code);
    return true;
}

bool ServeProtocolQuery(ControlRequest& request, NvmeController& controller) {
    constexpr uint32_t kAdapterProperty = 49;
    constexpr uint32_t kDeviceProperty = 50;
    constexpr uint32_t kNvmeProtocol = 3;
    constexpr uint32_t kBlock = 8;  // protocol, data type, value, sub-value, data offset, data length
    constexpr uint32_t kData = 48;

    const uint32_t property = request.input.Le32(0);
    if (property != kAdapterProperty && property != kDeviceProperty) return false;
    const ByteView block = request.input.From(kBlock);
    const uint32_t length = block.Le32(20);
    // Here the data offset counts from the block, not from the start of the request: 48 - 8 = 40.
    // The host sends the room for the data along, so 4096 bytes make a request of 4144.
    Require(request.input.Le32(4) == PropertyStandardQuery && block.Le32(0) == kNvmeProtocol &&
            block.Le32(16) == kData - kBlock && length != 0 && request.input.size() == kData + length);

    request.Answer(request.input);
    const NvmeCommand command{.entry = QueriedCommand(block.Le32(4), block.Le32(8), block.Le32(12), length),
                              .dataIn = request.output.subspan(kData, length)};
    // Every NVMe failure becomes this one error, so the host can't tell an unknown log page from
    // an invalid field.
    if (controller.Execute(command) != nvme::kSuccess) throw RequestFailed{ERROR_IO_DEVICE};
    ByteWriter(request.output).Le32(0, kData).Le32(4, kData);  // the descriptor's version and size
    return true;
}

}  // namespace ostrivan::sim
