/*
 * Executes diskpart commands one at a time and answers each with its text and whether it
 * succeeded. The selected disk and partition carry over between commands, so a script has to
 * select a disk and then a partition before it can query, shrink or extend. Reclaimable finds the
 * volume on the selected partition and decides whether it can be resized at all. Shrinking and
 * extending then change only the partition's length, under the disk's lock.
 */
#include "sim/diskpart_session.h"

#include <regex>

#include "common/text.h"
#include "sim/volumes.h"

namespace ostrivan::sim {
namespace {

using Answer = DiskpartSession::Answer;

constexpr uint64_t kKiB = 1 << 10;
constexpr uint64_t kSmallestVolume = 8 * kMiB;
constexpr char kUnsupportedFileSystem[] = "The file system does not support resizing.";

Answer Refused(const std::string& reason) {
    return {false, "Virtual Disk Service error:\n" + reason};
}

// A unit is used from ten of it on, and the figure is rounded down.
std::string SizeText(uint64_t bytes) {
    // 10239 bytes give "10239 B", 10240 give "10 KB" and 12287 give "11 KB".
    constexpr std::pair<uint64_t, const char*> kUnits[] = {{kGiB, " GB"}, {kMiB, " MB"}, {kKiB, " KB"}};
    for (const auto& [unit, name] : kUnits) {
        if (bytes >= 10 * unit) return std::to_string(bytes / unit) + name;
    }
    return std::to_string(bytes) + " B";
}

}  // namespace

Answer DiskpartSession::Execute(const std::string& command) {
    std::smatch match;
    // The forms share one match, so number and size may be called only after a form has matched,
    // and they read that form's groups.
    const auto is = [&](const char* form) { return std::regex_match(command, match, std::regex(form)); };
    const auto number = [&] { return static_cast<uint32_t>(std::stoul(match[1])); };
    // Twelve digits of megabytes stay below 2^60 bytes, so the product cannot overflow; the nine
    // digits of a number likewise fit 32 bits.
    const auto size = [&](size_t group) { return std::stoull(match[group]) * kMiB; };

    if (is(R"(select disk (\d{1,9}))")) return SelectDisk(number());
    if (!disk_) return {false, "There is no disk selected."};
    if (is(R"(select partition (\d{1,9}))")) return SelectPartition(number());
    if (!partition_) return {false, "There is no volume selected."};

    if (is("shrink querymax")) return QueryMax();
    if (is(R"(shrink desired=(\d{1,12}))")) return Shrink(size(1));
    if (is(R"(extend disk=(\d{1,9}))")) return Extend(number(), std::nullopt);
    if (is(R"(extend disk=(\d{1,9}) size=(\d{1,12}))")) return Extend(number(), size(2));
    return {false, "The arguments specified for this command are not valid."};
}

Answer DiskpartSession::SelectDisk(uint32_t number) {
    disk_ = computer_.FindDrive(number);
    // The old partition belongs to the disk selected before. It is dropped even when the new
    // number is not valid, so later commands cannot act on it.
    partition_ = nullptr;
    if (!disk_) return {false, "The disk you specified is not valid."};
    return {true, Format("Disk %u is now the selected disk.", number)};
}

Answer DiskpartSession::SelectPartition(uint32_t number) {
    const auto lock = disk_->Lock();
    partition_ = PartitionsOf(*disk_).Find(number);
    if (!partition_) return {false, "The specified partition is not valid."};
    return {true, Format("Partition %u is now the selected partition.", number)};
}

Answer DiskpartSession::QueryMax() const {
    const auto reclaimable = Reclaimable();
    if (!reclaimable) return Refused(kUnsupportedFileSystem);
    return {true, "The maximum number of reclaimable bytes is: " + SizeText(*reclaimable)};
}

Answer DiskpartSession::Shrink(uint64_t bytes) {
    const auto reclaimable = Reclaimable();
    if (!reclaimable) return Refused(kUnsupportedFileSystem);
    if (bytes == 0) return Refused("The specified shrink size is too small.");
    if (bytes > *reclaimable) return Refused("The specified shrink size is too big.");

    // Reclaimable has already released the volume's lock here, so the two locks are not held
    // together.
    const auto lock = disk_->Lock();
    partition_->length -= bytes;
    return {true, "DiskPart successfully shrunk the volume by: " + SizeText(bytes)};
}

Answer DiskpartSession::Extend(uint32_t disk, std::optional<uint64_t> bytes) {
    // Only the presence of a value counts: a full volume has 0 reclaimable bytes and can still be
    // extended.
    if (!Reclaimable()) return Refused(kUnsupportedFileSystem);
    if (disk != disk_->number) return Refused("A basic volume cannot be extended onto another disk.");

    const auto lock = disk_->Lock();
    // If the partition ends at 150 and its room at 200, then 50 bytes fit, 51 are refused, and a
    // command without a size takes all 50.
    const uint64_t room = PartitionsOf(*disk_).EndOfRoom(partition_->offset) - partition_->End();
    const uint64_t growth = bytes.value_or(room);
    if (growth == 0 || growth > room) return Refused("There is not enough usable space for this operation.");
    partition_->length += growth;
    return {true, "DiskPart successfully extended the volume."};
}

std::optional<uint64_t> DiskpartSession::Reclaimable() const {
    for (const Volume* volume : VolumesOf(computer_).Present()) {
        // A volume spread over several extents is passed over, so its partitions are refused like
        // those without a volume.
        if (volume->extents.size() != 1) continue;
        const Extent& extent = volume->extents.front();
        if (extent.drive != disk_ || extent.partitionNumber != partition_->number) continue;

        const auto lock = volume->Lock();
        if (volume->fileSystem != L"NTFS" && volume->fileSystem != L"RAW") return {};
        const uint64_t total = volume->TotalBytes();
        // A shrunk volume keeps at least 8 MiB: of 100 MiB with 95 free, 92 can go. The inner
        // minimum stops a volume of 5 MiB from wrapping around below zero; it yields 0.
        return std::min(volume->FreeBytes(), total - std::min(total, kSmallestVolume));
    }
    return {};
}

}  // namespace ostrivan::sim
