#include "features/over_provisioning/module/messages.h"

#include "common/guard.h"
#include "common/json.h"
#include "common/json_message.h"
#include "common/text.h"

namespace ostrivan::over_provisioning {
namespace {

constexpr uint32_t kResultMessageId = 1;

const char* TypeName(PartitionType type) {
    switch (type) {
        case PartitionType::kIfs: return "IFS";
        case PartitionType::kNtfs: return "NTFS";
        case PartitionType::kExFat: return "exFAT";
        case PartitionType::kFat32: return "FAT32";
        case PartitionType::kFat: return "FAT";
        case PartitionType::kRaw: return "RAW";
        case PartitionType::kUnallocated: return "Unallocated";
        case PartitionType::kFree: return "Free";
        case PartitionType::kHfs: return "HFS";
        case PartitionType::kRecovery: return "Recovery Partition";
        case PartitionType::kUnsupported: return "Unsupported";
    }
    return "Unknown";
}

}  // namespace

bool OVGPresMsg::Parse(const std::string& text) {
    return ReadJsonMessage(LOG_SITE, text, [&](const Json::Value& root) {
        id = MessageId{ReadCommandType(root["OVGP_MSG_ID"])};
        body = root["OVGP_BODY"].asString();
        return true;
    });
}

// An analysis only reads, and so may leave out the disk, which is then disk 0. Setting or clearing the reserve resizes
// a partition: the request must name its disk.
bool OVGPresMsgAnalyzeRequest::Parse(const OVGPresMsg& message) {
    return ReadJsonMessage(LOG_SITE, message.body, [&](const Json::Value& body) {
        diskIndex = *ReadDiskIndex(body["DISKINDEX"], DiskUse::kReads);
        return true;
    });
}

bool OVGPresMsgSetRequest::Parse(const OVGPresMsg& message) {
    return ReadJsonMessage(LOG_SITE, message.body, [&](const Json::Value& body) {
        size = RequireExact<uint64_t>(body["OVG_SIZE"]);
        diskIndex = RequireDiskIndex(body["DISKINDEX"]);
        return true;
    });
}

bool OVGPresMsgClearRequest::Parse(const OVGPresMsg& message) {
    return ReadJsonMessage(LOG_SITE, message.body, [&](const Json::Value& body) {
        diskIndex = RequireDiskIndex(body["DISKINDEX"]);
        return true;
    });
}

std::string WexlinFeatMsg::ToString() const {
    const auto write = [&] {
        Json::Value root;
        root["WEXLIN_DEVICE_INDEX"] = deviceIndex;
        root["WEXLIN_MSG_ID"] = id;
        root["WEXLIN_BODY"] = body;
        root["WEXLIN_PHYSICAL_NUMBER"] = physicalNumber;
        root["WEXLIN_IS_DRIVE_LOCKED"] = driveLocked;
        root["WEXLIN_IS_ANY_ONE_VOLUME_LOCKED"] = anyVolumeLocked;
        return WriteJson(root);
    };
    return Guard(LOG_SITE, "", write, kUnexpectedJson);
}

OVGPartEntry::OVGPartEntry(uint32_t index, const PartitionRecord& record)
    : index(index),
      startOffset(record.startingOffset),
      length(record.length),
      typeName(TypeName(record.type)),
      drivePath(WideToUtf8(record.drivePath)),
      driveLabel(WideToUtf8(record.driveLabel)),
      isExtended(record.isExtended),
      isTarget(record.isTarget) {}

Json::Value OVGPartEntry::MakeJson() const {
    Json::Value entry;
    entry["PART_INDEX"] = index;
    entry["START_OFFSET"] = startOffset;
    entry["PART_LENGTH"] = length;
    entry["PART_TYPE"] = typeName;
    entry["DRIVE_PATH"] = drivePath;
    entry["DRIVE_LABEL"] = driveLabel;
    entry["IS_EXTENDED"] = isExtended;
    entry["IS_TARGET"] = isTarget;
    return entry;
}

void WexlinFeatMsgResult::Set(WexlinFeatMsg& message) const {
    const auto write = [&] {
        Json::Value body;
        Json::Value& entries = body["PART"];  // null, not an empty array, when there are none
        for (const OVGPartEntry& entry : partitions) entries.append(entry.MakeJson());
        body["DISK_SIZE"] = diskSize;
        body["CUR_OVG_SIZE"] = currentSize;
        body["CUR_OVG_PERC"] = currentPercent;
        body["MIN_OVG_PERC"] = minPercent;
        body["MAX_OVG_PERC"] = maxPercent;
        body["EXCEPT_TARGET_SIZE"] = exceptTargetSize;
        body["RESULT"] = result;
        body["MODE"] = static_cast<int32_t>(mode);
        return WriteJson(body);
    };
    message.id = kResultMessageId;
    message.body = Guard(LOG_SITE, "", write, kUnexpectedJson);
}

}  // namespace ostrivan::over_provisioning
