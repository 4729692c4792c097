#pragma once

#include <cstdint>
#include <vector>

namespace ostrivan {

// The ATA PASS-THROUGH (16) command descriptor block of the SCSI/ATA Translation standard (SAT).
struct CdbAPT16 {
    static constexpr int32_t kProtocolNonData = 3;
    static constexpr int32_t kProtocolPioDataIn = 4;
    static constexpr int32_t kProtocolPioDataOut = 5;
    static constexpr int32_t kLengthInCountField = 2;

    virtual ~CdbAPT16() = default;

    std::vector<uint8_t> ToRaw() const {
        return {
            static_cast<uint8_t>(operationCode),
            static_cast<uint8_t>(multipleCount << 5 | protocol << 1 | extend),
            static_cast<uint8_t>(offLine << 6 | ckCond << 5 | tType << 4 | tDir << 3 | bytBlok << 2 | tLength),
            featuresExp,
            features,
            countExp,
            count,
            lbaLowExp,
            lbaLow,
            lbaMidExp,
            lbaMid,
            lbaHighExp,
            lbaHigh,
            device,
            command,
            control,
        };
    }

    int32_t operationCode = 0x85;
    int32_t extend = 0;
    int32_t protocol = 0;
    uint8_t multipleCount = 0;
    int32_t tLength = 0;
    int32_t bytBlok = 0;
    int32_t tDir = 0;
    int32_t tType = 0;
    int32_t ckCond = 0;
    uint8_t offLine = 0;
    uint8_t features = 0;
    uint8_t count = 0;
    uint8_t lbaLow = 0;
    uint8_t lbaMid = 0;
    uint8_t lbaHigh = 0;
    uint8_t featuresExp = 0;
    uint8_t countExp = 0;
    uint8_t lbaLowExp = 0;
    uint8_t lbaMidExp = 0;
    uint8_t lbaHighExp = 0;
    uint8_t device = 0;
    uint8_t command = 0;
    uint8_t control = 0;
};

}  // namespace ostrivan
