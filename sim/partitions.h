// A drive's partition table, and the disk driver's answers about it: length, geometry and drive layout. Every drive has
// one, at first an empty GPT:
//
//     auto& table = sim::PartitionsOf(drive);
//     table.Add({.type = sim::kGptEfiSystem, .length = 100 * sim::kMiB});
//
// Hold the drive's lock to change it while the product runs. Volumes are put on partitions in sim/volumes.h.
#pragma once

#include <list>
#include <variant>
#include <vector>

#include "sim/drive.h"

namespace ostrivan::sim {

inline constexpr uint64_t kMiB = 1 << 20;
inline constexpr uint64_t kGiB = 1 << 30;

inline constexpr GUID kGptBasicData{0xEBD0A0A2, 0xB9E5, 0x4433, {0x87, 0xC0, 0x68, 0xB6, 0xB7, 0x26, 0x99, 0xC7}};
inline constexpr GUID kGptEfiSystem{0xC12A7328, 0xF81F, 0x11D2, {0xBA, 0x4B, 0x00, 0xA0, 0xC9, 0x3E, 0xC9, 0x3B}};
inline constexpr GUID kGptReserved{0xE3C9E316, 0x0B5C, 0x4DB8, {0x81, 0x7D, 0xF9, 0x2D, 0xF0, 0x02, 0x15, 0xAE}};
inline constexpr GUID kGptRecovery{0xDE94BBA4, 0x06D1, 0x4D40, {0xA1, 0x6A, 0xBF, 0xD5, 0x01, 0x79, 0xD6, 0xAC}};
inline constexpr GUID kGptLdmMetadata{0x5808C8AA, 0x7E8F, 0x42E0, {0x85, 0xD2, 0xE1, 0xE9, 0x04, 0x34, 0xCF, 0xB3}};
inline constexpr GUID kGptLdmData{0xAF9B60A0, 0x1431, 0x4F62, {0xBC, 0x68, 0x33, 0x11, 0x71, 0x4A, 0x69, 0xAD}};
inline constexpr GUID kGptLinuxData{0x0FC63DAF, 0x8483, 0x4772, {0x8E, 0x79, 0x3D, 0x69, 0xD8, 0x47, 0x7D, 0xE4}};

// What is left out is filled in when the partition is added.
struct Partition {
    // A GPT type or an MBR type byte (PARTITION_IFS, ...); by default the style's ordinary data partition.
    std::variant<std::monostate, GUID, int> type;
    uint64_t offset = 0;  // by default the next MiB behind the partition added last, or inside it if it is a container
    uint64_t length = 0;  // by default all the room up to the next partition or the end of its container or the disk
    uint32_t number = 0;  // by default the next one; an MBR container has none
    bool bootable = false;

    uint64_t End() const { return offset + length; }
    bool IsContainer() const;
    bool IsDynamic() const;
};

class PartitionTable {
public:
    explicit PartitionTable(Drive& drive);

    PARTITION_STYLE style = PARTITION_STYLE_GPT;  // set it before adding partitions
    std::list<Partition> entries;                 // in table order; an MBR entry inside a container is a logical one

    // Throws std::invalid_argument for a partition that does not fit or is of the other style.
    Partition& Add(Partition partition);
    Partition* Find(uint32_t number);
    // How far a partition at that offset can reach.
    uint64_t EndOfRoom(uint64_t offset) const;

private:
    const Partition* ContainerOf(uint64_t offset) const;
    uint64_t NextOffset() const;
    std::vector<Partition> Slots() const;

    bool AnswerGeometry(ControlRequest& request) const;
    bool AnswerLayout(ControlRequest& request) const;
    bool AnswerLayoutEx(ControlRequest& request) const;

    Drive& drive_;
};

PartitionTable& PartitionsOf(Drive& drive);

}  // namespace ostrivan::sim
