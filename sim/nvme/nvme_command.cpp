/*
 * Builds submission and completion entries in their byte layout, and fills the host's buffer with
 * an answer.
 */
#include "sim/nvme/nvme_command.h"

namespace ostrivan::sim {

std::array<uint8_t, 16> NvmeStatus::Completion(uint16_t commandId) const {
    constexpr uint16_t kPhaseTag = 1;
    std::array<uint8_t, 16> entry{};
    // The code starts at bit 1 and the type at bit 9: type 1 with code 0x0B gives 0x0217.
    ByteWriter(entry).Le16(12, commandId).Le16(14, static_cast<uint16_t>(type << 9 | code << 1 | kPhaseTag));
    return entry;
}

Bytes nvme::Entry(Opcode opcode, uint32_t namespaceId, uint32_t cdw10, uint32_t cdw11) {
    Bytes entry(kEntrySize);
    ByteWriter(entry).U8(0, static_cast<uint8_t>(opcode.code)).Le32(4, namespaceId).Le32(40, cdw10).Le32(44, cdw11);
    return entry;
}

NvmeStatus NvmeCommand::Answer(Bytes data, size_t size) const {
    // In a larger buffer, the bytes beyond size stay as they were.
    if (size > dataIn.size()) return nvme::kInvalidField;
    data.resize(size);
    ByteWriter(dataIn).Copy(0, data);
    return nvme::kSuccess;
}

}  // namespace ostrivan::sim
