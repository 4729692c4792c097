// The pages in which a drive describes its security: the list of protocols (SPC), TCG Level 0 Discovery, and the ATA
// password status (SAT).
#pragma once

#include <cstdint>
#include <vector>

#include "common/bytes.h"

namespace ostrivan {

enum class SecurityProtocol : std::uint8_t {
    Information = 0x00,
    Tcg = 0x01,
    TcgManagement = 0x02,
    Ieee1667 = 0xEE,
    AtaPassword = 0xEF,
    Fingerprint = 0xF0,
    VendorSettings = 0xF1,
    Class0Revert = 0xF2,
    PortableBridge = 0xFD,
    VendorTunnel = 0xFE,
};

// How much is fetched of a TCG answer.
inline constexpr std::uint32_t kTcgAnswerSize = 512;
inline constexpr std::uint16_t kNoComId = 0xFFFF;

struct SecurityProtocolList {
    // Takes no more entries than the page holds, whatever length it claims.
    static SecurityProtocolList Parse(ByteView page);
    bool Has(SecurityProtocol protocol) const;

    std::vector<SecurityProtocol> entries;
};

struct AtaPswdStatus {
    static AtaPswdStatus Parse(ByteView page);

    bool supported = false;
    bool enabled = false;
    bool locked = false;
    bool frozen = false;
    std::uint8_t statusByte = 0;
};

// Both walks of the discovery data end, keeping what they have found, at a field that would lie beyond it.
struct TcgStatusInfo {
    static TcgStatusInfo Parse(ByteView discovery);

    bool lockingSupported = false;
    bool lockingEnabled = false;
    bool locked = false;
    bool mbrEnabled = false;
    bool mbrDone = false;
    std::uint16_t baseComId = kNoComId;
};

struct EDriveStatusInfo {
    static EDriveStatusInfo Parse(ByteView discovery);

    bool singleUserActive = false;
};

}  // namespace ostrivan
