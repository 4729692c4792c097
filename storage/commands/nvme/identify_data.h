// What we use of a drive's Identify Controller and Identify Namespace data, by whichever road it came.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <vector>

#include "common/bytes.h"

namespace ostrivan {

struct NVMeVersion {
    std::uint8_t major = 0;
    std::uint8_t minor = 0;

    auto operator<=>(const NVMeVersion&) const = default;
};

struct NVMeIdentifyInfo {
    // `data` holds the 4096 bytes of Identify Controller.
    void ParseIdentifyController(ByteView data);

    // From version 1.2 on, the health log also has the temperature times and sensors.
    bool HasTemperatureFields() const { return version >= NVMeVersion{1, 2}; }

    std::string model;
    std::string serial;    // with the drive's padding
    std::string firmware;  // with the drive's padding
    std::string modelFamily;
    std::uint16_t selfTestTime = 0;  // of the extended test, in minutes
    std::uint32_t namespaceCount = 0;
    bool solidState = true;
    bool fwCommitSupported = false;
    bool formatSupported = false;
    bool securitySupported = false;
    bool smartPerNamespace = false;
    bool apstSupported = false;
    bool dsmSupported = false;
    bool cryptoEraseSupported = false;
    bool secureEraseAllNamespaces = false;
    bool formatAllNamespaces = false;
    std::string vendorText;
    NVMeVersion version;
    std::vector<std::uint8_t> serialBytes;
    std::uint8_t mdts = 0;  // the largest transfer is 2 to this power pages; 0 for no limit
    bool hmbSupported = false;
    bool fwGranularityKnown = false;
    std::uint32_t fwGranularity = 0;  // in bytes
};

struct NVMeNamespaceInfo {
    // `data` holds the 4096 bytes of Identify Namespace.
    static NVMeNamespaceInfo Parse(ByteView data);

    // In bytes; 0 when the drive's exponent is absurd.
    std::uint64_t BlockSize() const { return lbaDataSize < 64 ? std::uint64_t{1} << lbaDataSize : 0; }

    std::uint64_t capacity = 0;  // in blocks
    std::uint8_t lbaFormatCount = 0;
    std::uint8_t formatProgress = 0;
    // Of the LBA format with which the namespace is formatted.
    std::uint32_t relativePerformance = 0;
    std::uint8_t lbaDataSize = 0;
    std::uint16_t metadataSize = 0;
};

}  // namespace ostrivan
