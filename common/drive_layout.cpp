#include "common/drive_layout.h"

#include <cstddef>

#include "common/bytes.h"

namespace ostrivan {
namespace {

constexpr size_t kHeaderSize = offsetof(DRIVE_LAYOUT_INFORMATION_EX, PartitionEntry);
constexpr size_t kEntrySize = sizeof(PARTITION_INFORMATION_EX);
static_assert(kHeaderSize == 48 && kEntrySize == 144);

constexpr size_t kFirstEntries = 129;
constexpr size_t kMoreEntries = 4;
constexpr size_t kMostEntries = 4096;  // a driver that never has enough must not hold us for ever

std::optional<DriveLayout> Parse(ByteView answer, size_t room) {
    const auto header = answer.Read<DRIVE_LAYOUT_INFORMATION_EX>();
    if (header.PartitionCount > room) {
        SetLastError(ERROR_INVALID_DATA);
        return {};
    }
    DriveLayout layout{.style = header.PartitionStyle};
    for (size_t i = 0; i < header.PartitionCount; ++i) {
        layout.entries.push_back(answer.Read<PARTITION_INFORMATION_EX>(kHeaderSize + i * kEntrySize));
    }
    return layout;
}

}  // namespace

std::optional<DriveLayout> ReadDriveLayout(const platform::Device& disk) {
    for (size_t room = kFirstEntries; room <= kMostEntries; room += kMoreEntries) {
        Bytes answer(kHeaderSize + room * kEntrySize);
        if (disk.Control(IOCTL_DISK_GET_DRIVE_LAYOUT_EX, nullptr, 0, answer.data(), answer.size())) {
            return Parse(answer, room);
        }
        if (GetLastError() != ERROR_MORE_DATA && GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
    }
    return {};
}

bool IsDynamicPartition(const PARTITION_INFORMATION_EX& entry) {
    if (entry.PartitionStyle == PARTITION_STYLE_MBR) return entry.Mbr.PartitionType == PARTITION_LDM;
    if (entry.PartitionStyle != PARTITION_STYLE_GPT) return false;
    return entry.Gpt.PartitionType == gpt::kLdmMetadata || entry.Gpt.PartitionType == gpt::kLdmData;
}

}  // namespace ostrivan
