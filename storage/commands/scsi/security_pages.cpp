#include "storage/commands/scsi/security_pages.h"

#include <algorithm>

namespace ostrivan {
namespace {

constexpr std::size_t kListLength = 6;
constexpr std::size_t kListEntries = 8;
constexpr std::size_t kAtaStatusByte = 9;

constexpr std::size_t kDiscoveryHeaderSize = 48;
constexpr std::size_t kFeatureHeaderSize = 4;
constexpr std::size_t kFeatureLength = 3;

constexpr std::uint16_t kLockingFeature = 0x0002;
constexpr std::size_t kLockingFlags = 4;
constexpr unsigned kLockingEnabledBit = 1;

constexpr std::uint16_t kSingleUserFeature = 0x0201;
constexpr std::size_t kSingleUserFlags = 8;
constexpr std::uint8_t kSingleUserAnyOrAll = 0x03;

constexpr std::uint16_t kOpalV2Feature = 0x0203;
constexpr std::size_t kBaseComId = 4;

struct Feature {
    std::uint16_t code;
    ByteView bytes;  // from the descriptor's header to the end of the data

    bool Holds(std::size_t offset, std::size_t size = 1) const { return offset + size <= bytes.size(); }
};

// The length in the discovery header is not consulted: the padding reads as empty features of code 0.
std::vector<Feature> FeaturesOf(ByteView discovery) {
    std::vector<Feature> features;
    for (std::size_t offset = kDiscoveryHeaderSize; offset + kFeatureHeaderSize <= discovery.size();
         offset += kFeatureHeaderSize + discovery.U8(offset + kFeatureLength)) {
        features.push_back({discovery.Be16(offset), discovery.Sub(offset, discovery.size() - offset)});
    }
    return features;
}

}  // namespace

SecurityProtocolList SecurityProtocolList::Parse(ByteView page) {
    const std::size_t count = std::min<std::size_t>(page.Be16(kListLength), page.size() - kListEntries);
    SecurityProtocolList list;
    for (const std::uint8_t protocol : page.Sub(kListEntries, count)) {
        list.entries.push_back(static_cast<SecurityProtocol>(protocol));
    }
    return list;
}

bool SecurityProtocolList::Has(SecurityProtocol protocol) const {
    return std::ranges::find(entries, protocol) != entries.end();
}

AtaPswdStatus AtaPswdStatus::Parse(ByteView page) {
    return {
        .supported = page.Bit(kAtaStatusByte, 0),
        .enabled = page.Bit(kAtaStatusByte, 1),
        .locked = page.Bit(kAtaStatusByte, 2),
        .frozen = page.Bit(kAtaStatusByte, 3),
        .statusByte = page.U8(kAtaStatusByte),
    };
}

TcgStatusInfo TcgStatusInfo::Parse(ByteView discovery) {
    TcgStatusInfo status;
    for (const Feature& feature : FeaturesOf(discovery)) {
        if (feature.code == kLockingFeature && feature.Holds(kLockingFlags)) {
            status.lockingSupported = feature.bytes.Bit(kLockingFlags, 0);
            status.lockingEnabled = feature.bytes.Bit(kLockingFlags, kLockingEnabledBit);
            status.locked = feature.bytes.Bit(kLockingFlags, 2);
            status.mbrEnabled = feature.bytes.Bit(kLockingFlags, 4);
            status.mbrDone = feature.bytes.Bit(kLockingFlags, 5);
        } else if (feature.code == kOpalV2Feature && feature.Holds(kBaseComId, sizeof status.baseComId)) {
            status.baseComId = feature.bytes.Be16(kBaseComId);
        }
    }
    return status;
}

EDriveStatusInfo EDriveStatusInfo::Parse(ByteView discovery) {
    for (const Feature& feature : FeaturesOf(discovery)) {
        if (feature.code == kLockingFeature &&
            !(feature.Holds(kLockingFlags) && feature.bytes.Bit(kLockingFlags, kLockingEnabledBit))) {
            break;
        }
        if (feature.code == kSingleUserFeature) {
            return {feature.Holds(kSingleUserFlags) && (feature.bytes.U8(kSingleUserFlags) & kSingleUserAnyOrAll) != 0};
        }
    }
    return {};
}

}  // namespace ostrivan
