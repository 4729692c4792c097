#include "storage/commands/nvme/queue_entries.h"

namespace ostrivan {
namespace {

// The `width` bits of the completion's last dword from bit `first` on.
std::uint32_t StatusBits(ByteView entry, unsigned first, unsigned width) {
    return entry.Le32(12) >> first & ((1u << width) - 1);
}

}  // namespace

NVMeCmdData NVMeCmdData::FirmwareImageDownload(std::uint32_t length, std::uint32_t offset) {
    return {
        .opcode = nvme::kFirmwareImageDownload,
        .cdw10 = length / nvme::kDwordSize - 1,
        .cdw11 = offset / nvme::kDwordSize,
    };
}

NVMeCmdData NVMeCmdData::GetLogPage(nvme::LogPage page, std::uint32_t size) {
    return {
        .opcode = nvme::kGetLogPage,
        .namespaceId = nvme::kAllNamespaces,
        .cdw10 = nvme::LogPageRequest(page, size),
    };
}

NVMeSubmissionEntry NVMeCmdData::MakeSubmissionEntry() const {
    NVMeSubmissionEntry entry{};
    ByteWriter(entry)
        .U8(0, opcode)
        .U8(1, static_cast<std::uint8_t>((psdt & 0x03) << 6))
        .Le16(2, commandId)
        .Le32(4, namespaceId)
        .Le64(16, metadataPointer)
        .Le64(24, prp1)
        .Le64(32, prp2)
        .Le32(40, cdw10)
        .Le32(44, cdw11)
        .Le32(48, cdw12)
        .Le32(52, cdw13)
        .Le32(56, cdw14)
        .Le32(60, cdw15);
    return entry;
}

NVMeCompletionData::NVMeCompletionData(ByteView entry)
    : commandSpecific(entry.Le32(0)),
      sqId(entry.Le16(10)),
      sqHead(entry.Le16(8)),
      doNotRetry(StatusBits(entry, 31, 1)),
      more(StatusBits(entry, 30, 1)),
      retryDelay(StatusBits(entry, 28, 2)),
      statusCodeType(StatusBits(entry, 25, 3)),
      statusCode(StatusBits(entry, 17, 8)),
      phaseTag(StatusBits(entry, 16, 1)),
      commandId(entry.Le16(12)) {}

}  // namespace ostrivan
