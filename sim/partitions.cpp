/*
 * Keeps a drive's partitions and answers Windows' disk control requests about them. Add fills in
 * what a new partition leaves open, using NextOffset for its place and EndOfRoom for its limit;
 * both look for an enclosing MBR container. For the layout answers, Slots turns the entries into
 * the slots Windows would report, and AnswerWithEntries packs them behind the header. Answers are
 * built anew for each request, so they show the table as it is then.
 */
#include "sim/partitions.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

namespace ostrivan::sim {
namespace {

constexpr size_t kMbrSlots = 4;  // in the master boot record, and in the boot record of each logical partition
// The drive number is added, so drive 2 reports 0x5EED0002. The same sum starts the disk id of a
// GPT disk.
constexpr DWORD kMbrSignature = 0x5EED0000;
constexpr DWORD kGptMaxPartitions = 128;
constexpr DWORD kTracksPerCylinder = 255;
constexpr DWORD kSectorsPerTrack = 63;

// A GUID or a missing type gives the unused type. That is how empty slots get their type, and why
// a GPT partition is never taken for a container.
BYTE MbrType(const Partition& partition) {
    const int* type = std::get_if<int>(&partition.type);
    return static_cast<BYTE>(type ? *type : PARTITION_ENTRY_UNUSED);
}

GUID GptType(const Partition& partition) {
    const GUID* type = std::get_if<GUID>(&partition.type);
    return type ? *type : GUID{};
}

LARGE_INTEGER Large(uint64_t value) {
    return {.QuadPart = static_cast<LONGLONG>(value)};
}

// Both layout structures end in an array that is declared with one entry.
template <class Layout, class Entry>
void AnswerWithEntries(ControlRequest& request, Layout layout, const std::vector<Entry>& entries) {
    layout.PartitionCount = static_cast<DWORD>(entries.size());
    // The header is cut off where the array begins, since the structure's own size would include
    // one entry too many. An empty table is answered with the header alone.
    Bytes answer = ByteView::Of(&layout, offsetof(Layout, PartitionEntry)).ToBytes();
    Append(answer, ByteView::Of(entries.data(), entries.size() * sizeof(Entry)));
    request.Answer(answer);
}

}  // namespace

bool Partition::IsContainer() const {
    return IsContainerPartition(MbrType(*this));
}

bool Partition::IsDynamic() const {
    return MbrType(*this) == PARTITION_LDM || GptType(*this) == kGptLdmData;
}

PartitionTable::PartitionTable(Drive& drive) : drive_(drive) {
    drive.OnControl(IOCTL_DISK_GET_LENGTH_INFO, [this](ControlRequest& request) {
        request.AnswerRecord(GET_LENGTH_INFORMATION{Large(drive_.sectors.Capacity())});
        return true;
    });
    drive.OnControl(IOCTL_DISK_GET_DRIVE_GEOMETRY, [this](ControlRequest& request) { return AnswerGeometry(request); });
    drive.OnControl(IOCTL_DISK_GET_DRIVE_LAYOUT, [this](ControlRequest& request) { return AnswerLayout(request); });
    drive.OnControl(IOCTL_DISK_GET_DRIVE_LAYOUT_EX,
                    [this](ControlRequest& request) { return AnswerLayoutEx(request); });
}

Partition& PartitionTable::Add(Partition partition) {
    // The lock covers the search for a free offset and number as well as the insertion, so no
    // other holder of the lock can take either in between.
    const auto lock = drive_.Lock();
    const bool gpt = style == PARTITION_STYLE_GPT;
    if (std::holds_alternative<std::monostate>(partition.type)) {
        if (gpt) {
            partition.type = kGptBasicData;
        } else {
            partition.type = PARTITION_IFS;
        }
    }
    // Holding a GUID must agree with the style: a GUID on an MBR disk and a type byte on a GPT
    // disk are both refused.
    if (std::holds_alternative<GUID>(partition.type) != gpt) throw std::invalid_argument("a type of the other style");

    if (partition.offset == 0) partition.offset = NextOffset();
    const uint64_t end = EndOfRoom(partition.offset);
    // The offset needs its own test, because a partition whose length is still 0 ends where it
    // starts and would pass the second one. On an empty 1 GiB GPT disk, the offset is 1 MiB, the
    // end 1023 MiB and the default length 1022 MiB.
    if (partition.offset >= end || partition.End() > end) throw std::invalid_argument("the partition does not fit");
    if (partition.length == 0) partition.length = end - partition.offset;

    // The search starts at the number asked for, so a taken number moves on to the next free one
    // instead of failing. With 1 and 3 in use, a partition without a number gets 2. A container
    // keeps its 0.
    if (!partition.IsContainer()) {
        while (partition.number == 0 || Find(partition.number)) ++partition.number;
    }
    // The entry goes last whatever its offset. In a list, references to earlier entries stay valid
    // when more are added.
    return entries.emplace_back(partition);
}

Partition* PartitionTable::Find(uint32_t number) {
    const auto found = std::ranges::find(entries, number, &Partition::number);
    return found == entries.end() ? nullptr : &*found;
}

uint64_t PartitionTable::EndOfRoom(uint64_t offset) const {
    // The last MiB of a GPT disk holds the backup of its table.
    uint64_t end = drive_.sectors.Capacity() / kMiB * kMiB - (style == PARTITION_STYLE_GPT ? kMiB : 0);
    // Inside a container, the container's end replaces that of the disk. The loop then cuts the
    // room short at the nearest partition that starts behind the offset.
    if (const Partition* container = ContainerOf(offset)) end = container->End();
    for (const Partition& other : entries) {
        if (other.offset > offset) end = std::min(end, other.offset);
    }
    return end;
}

const Partition* PartitionTable::ContainerOf(uint64_t offset) const {
    const auto found = std::ranges::find_if(entries, [&](const Partition& entry) {
        // Both comparisons are strict: a container does not lie inside itself, and the offset at
        // its end is already outside.
        return entry.IsContainer() && entry.offset < offset && offset < entry.End();
    });
    return found == entries.end() ? nullptr : &*found;
}

// The first MiB of the disk, and the MiB in front of a logical partition, hold a partition table.
uint64_t PartitionTable::NextOffset() const {
    if (entries.empty()) return kMiB;
    const Partition& last = entries.back();
    if (last.IsContainer()) return last.offset + kMiB;
    // Rounds up to a whole MiB, so a partition that ends at 100.5 MiB is followed by one at 101.
    // If that is still inside a container, the next one starts at 102, which leaves room for its
    // table.
    const uint64_t behind = (last.End() + kMiB - 1) / kMiB * kMiB;
    return ContainerOf(behind) ? behind + kMiB : behind;
}

// Windows reports every slot of every MBR table, the empty ones too. The table of a logical partition holds that
// partition and the link to the next one's table.
std::vector<Partition> PartitionTable::Slots() const {
    if (style != PARTITION_STYLE_MBR) return {entries.begin(), entries.end()};

    std::vector<Partition> slots;
    std::vector<Partition> logical;
    // Primary partitions and containers come first and the logical ones after them, each group in
    // table order.
    for (const Partition& entry : entries) (ContainerOf(entry.offset) ? logical : slots).push_back(entry);
    // The added slots have no type, offset or number, so they are reported as unused.
    slots.resize(std::max(slots.size(), kMbrSlots));
    for (size_t i = 0; i < logical.size(); ++i) {
        Partition link;
        // The link spans the next logical partition together with the table in front of it. With
        // partitions at 102 to 200 and 201 to 300 MiB, it starts at 200 and is 100 long. This
        // needs logical partitions in ascending order, as the lengths are unsigned. The last one
        // keeps an empty link.
        if (i + 1 < logical.size())
            link = {PARTITION_EXTENDED, logical[i].End(), logical[i + 1].End() - logical[i].End()};
        // Each logical partition adds four slots, so a container with two of them is reported as 4
        // + 8 = 12.
        slots.insert(slots.end(), {logical[i], link, {}, {}});
    }
    return slots;
}

bool PartitionTable::AnswerGeometry(ControlRequest& request) const {
    request.AnswerRecord(
        DISK_GEOMETRY{.Cylinders = Large(drive_.sectors.Count() / kTracksPerCylinder / kSectorsPerTrack),
                      .MediaType = FixedMedia,
                      .TracksPerCylinder = kTracksPerCylinder,
                      .SectorsPerTrack = kSectorsPerTrack,
                      .BytesPerSector = drive_.sectors.Size()});
    return true;
}

// The older request cannot describe a GPT disk.
bool PartitionTable::AnswerLayout(ControlRequest& request) const {
    if (style == PARTITION_STYLE_GPT) return false;
    std::vector<PARTITION_INFORMATION> answers;
    for (const Partition& slot : Slots()) {
        answers.push_back({.StartingOffset = Large(slot.offset),
                           .PartitionLength = Large(slot.length),
                           .PartitionNumber = slot.number,
                           .PartitionType = MbrType(slot),
                           .BootIndicator = slot.bootable});
    }
    AnswerWithEntries(request, DRIVE_LAYOUT_INFORMATION{.Signature = kMbrSignature + drive_.number}, answers);
    return true;
}

bool PartitionTable::AnswerLayoutEx(ControlRequest& request) const {
    DRIVE_LAYOUT_INFORMATION_EX layout{.PartitionStyle = static_cast<DWORD>(style)};
    if (style == PARTITION_STYLE_GPT) {
        // The Gpt and Mbr parts share their memory, so only the one that fits the style may be
        // filled. The usable length leaves out 1 MiB at each end, for the table and its backup.
        layout.Gpt = {.DiskId = {.Data1 = kMbrSignature + drive_.number},
                      .StartingUsableOffset = Large(kMiB),
                      .UsableLength = Large(drive_.sectors.Capacity() - 2 * kMiB),
                      .MaxPartitionCount = kGptMaxPartitions};
    } else {
        layout.Mbr.Signature = kMbrSignature + drive_.number;
    }

    std::vector<PARTITION_INFORMATION_EX> answers;
    for (const Partition& slot : Slots()) {
        // The new element starts zeroed, so fields that are not set below, such as the GPT name,
        // read as zero.
        PARTITION_INFORMATION_EX& answer = answers.emplace_back();
        answer.PartitionStyle = style;
        answer.StartingOffset = Large(slot.offset);
        answer.PartitionLength = Large(slot.length);
        answer.PartitionNumber = slot.number;
        if (style == PARTITION_STYLE_GPT) {
            answer.Gpt.PartitionType = GptType(slot);
        } else {
            answer.Mbr.PartitionType = MbrType(slot);
            answer.Mbr.BootIndicator = slot.bootable;
        }
    }
    AnswerWithEntries(request, layout, answers);
    return true;
}

PartitionTable& PartitionsOf(Drive& drive) {
    return drive.Component<PartitionTable>();
}

}  // namespace ostrivan::sim
