// The caching feature of the simulated computer, which the stand-in Brenvik reports and switches. It has no lock: touch
// it only between commands.
#pragma once

#include <optional>
#include <string>

#include "sim/computer.h"

namespace ostrivan::sim {

struct CachingFeature {
    // As EnableOnDrive was told.
    struct CachedDrive {
        std::string model;
        std::string serial;
        std::string capacity;
        int32_t number = 0;
        int32_t kind = 0;

        bool operator==(const CachedDrive&) const = default;
    };

    struct Codes {
        uint8_t response;
        uint32_t error;
    };

    bool serviceRunning = true;
    uint8_t stateCode = 0;
    std::optional<CachedDrive> cached;  // nothing while the feature is off

    // Faults.
    std::optional<Codes> statusCodes;  // in place of those that tell on from off
    bool canPrepare = true;
    std::optional<uint32_t> switchError;  // switching on or off fails with this code
};

CachingFeature& CachingFeatureOf(Computer& computer);

}  // namespace ostrivan::sim
