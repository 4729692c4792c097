// The requests and the reply of the over-provisioning feature (docs/features/over_provisioning.md). Both carry their
// body as a JSON text inside a string.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <json/value.h>

#include "interfaces/over_provisioning/over_provisioning.h"

namespace ostrivan::over_provisioning {

inline constexpr uint8_t kNoDisk = 255;

// Gives the message classes their log tag.
struct OVGMessage {
    static constexpr const wchar_t* kLogTag = L"OVGC";
};

enum class MessageId : uint32_t { kAnalyze = 1, kSet = 2, kClear = 3, kReleaseManagers = 4 };

struct OVGPresMsg : OVGMessage {
    MessageId id{};
    std::string body;

    bool Parse(const std::string& text);
};

struct OVGPresMsgAnalyzeRequest : OVGMessage {
    uint8_t diskIndex = kNoDisk;

    bool Parse(const OVGPresMsg& message);
};

// The two requests that change a disk must name it, and the size, exactly.
struct OVGPresMsgSetRequest : OVGMessage {
    uint8_t diskIndex = kNoDisk;
    uint64_t size = 0;

    bool Parse(const OVGPresMsg& message);
};

struct OVGPresMsgClearRequest : OVGMessage {
    uint8_t diskIndex = kNoDisk;

    bool Parse(const OVGPresMsg& message);
};

struct WexlinFeatMsg : OVGMessage {
    uint32_t id = 0;
    std::string body;
    uint8_t deviceIndex = kNoDisk;
    int32_t physicalNumber = -1;
    bool driveLocked = false;
    bool anyVolumeLocked = false;

    std::string ToString() const;
};

struct OVGPartEntry {
    OVGPartEntry(uint32_t index, const PartitionRecord& record);

    uint32_t index;
    int64_t startOffset;
    int64_t length;
    std::string typeName;
    std::string drivePath;
    std::string driveLabel;
    int32_t isExtended;
    int32_t isTarget;

    Json::Value MakeJson() const;
};

// Tells the user interface which request a reply answers.
enum class ReplyMode : int32_t { kImmediate = 0, kAnalyze = 50, kSet = 100, kClear = 150 };

struct WexlinFeatMsgResult : OVGMessage {
    std::vector<OVGPartEntry> partitions;
    int64_t diskSize = 0;
    int64_t currentSize = 0;
    int64_t exceptTargetSize = 0;
    uint32_t currentPercent = 0;
    uint32_t minPercent = 0;
    uint32_t maxPercent = 0;
    int32_t result = kNoResult;
    ReplyMode mode = ReplyMode::kImmediate;

    // Makes this the message's body.
    void Set(WexlinFeatMsg& message) const;
};

}  // namespace ostrivan::over_provisioning
