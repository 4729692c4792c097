// A drive's partitions and volumes in a computer's description. Every member may be left out:
//
//     "layout": {"style": "gpt", "partitions": [
//         {"type": "efi", "length": 104857600},
//         {"offset": 122683392, "volume": {"letter": "D", "label": "Data", "fileSystem": "NTFS", "usedBytes": 4096}}]}
//
// With the style "mbr" a type is the number of its type byte.
#include <map>

#include "common/text.h"
#include "sim/description.h"
#include "sim/volume.h"

namespace ostrivan::sim {
namespace {

GUID GptTypeNamed(const std::string& name) {
    const std::map<std::string, GUID> types{
        {"data", kGptBasicData}, {"efi", kGptEfiSystem}, {"reserved", kGptReserved}, {"recovery", kGptRecovery}};
    return types.at(name);
}

Partition ReadPartition(const Json::Value& json) {
    Partition partition{.offset = json["offset"].asUInt64(), .length = json["length"].asUInt64()};
    if (json["type"].isString()) partition.type = GptTypeNamed(json["type"].asString());
    if (json["type"].isInt()) partition.type = json["type"].asInt();
    return partition;
}

VolumeSetup ReadVolume(const Json::Value& json) {
    return {.letter = Utf8ToWide(json["letter"].asString())[0],
            .label = Utf8ToWide(json["label"].asString()),
            .fileSystem = Utf8ToWide(json.get("fileSystem", "NTFS").asString()),
            .usedBytes = json["usedBytes"].asUInt64()};
}

const DriveSection kLayout("layout", [](Drive& drive, const Json::Value& layout) {
    PartitionTable& table = PartitionsOf(drive);
    if (layout["style"] == "mbr") table.style = PARTITION_STYLE_MBR;
    for (const Json::Value& partition : layout["partitions"]) {
        if (partition.isMember("volume")) {
            AddVolume(drive, ReadVolume(partition["volume"]), ReadPartition(partition));
        } else {
            table.Add(ReadPartition(partition));
        }
    }
});

}  // namespace
}  // namespace ostrivan::sim
