// What both kinds of drive have in common: the bridge's vendor commands, and the limits on what callers pass in.
#pragma once

#include <cstdint>
#include <string>

#include "common/log.h"

namespace ostrivan::portable {

// The protocol-specific field of security protocol FDh. The TCG drives know only the shadow area's control and data.
enum BridgeCommand : uint16_t {
    kSetUp = 0,
    kMasterInformation = 1,
    kChangeSettings = 2,
    kShadowControl = 3,
    kShadowData = 4,
    kShadowReadData = 5,
    kUnlockDrive = 6,
    kValidatePassword = 7,
    kFactoryReset = 8,
    kRandomKey = 9,
    kCurrentInformation = 10,
    kShadowNonce = 11,
    kAuthChallenge = 32,
};

inline constexpr uint32_t kBridgeTimeoutSeconds = 30;
inline constexpr int kShadowChunkSize = 0x8000;

// The size of an Opal PIN, and of the password field in the bridge's encrypted message.
inline constexpr size_t kMaxCredentialSize = 32;

// Each logs its refusal. An empty credential is never usable: to a TCG drive it means "do not authenticate", so it
// would pass every check, and once stored as the PIN it would lock the drive for good.
bool IsUsableCredential(const LogSite& site, const std::string& credential);
bool NameFits(const LogSite& site, const std::string& name, size_t room);
// NVMe counts firmware in dwords.
bool IsWholeFirmwareChunk(const LogSite& site, size_t size, uint32_t offset);

}  // namespace ostrivan::portable
