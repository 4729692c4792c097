#pragma once

#include <cstdint>

namespace ostrivan {

// The ATA task file. A command fills in the input registers; a successful exchange replaces the whole record with what
// the drive returned. The "Exp" registers are the upper bytes of a 48-bit command and count only with isExt.
struct AtaRegs {
    static constexpr uint8_t kStatusError = 0x01;
    static constexpr uint8_t kStatusDeviceReady = 0x40;
    static constexpr uint8_t kStatusBusy = 0x80;
    static constexpr uint8_t kErrorAbort = 0x04;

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
    uint8_t errorReg = 0;
    uint8_t statusReg = 0;
    bool isExt = false;

    uint64_t LowerLba() const { return uint64_t{lbaLow} | uint64_t{lbaMid} << 8 | uint64_t{lbaHigh} << 16; }
    uint64_t UpperLba() const {
        return uint64_t{lbaLowExp} << 24 | uint64_t{lbaMidExp} << 32 | uint64_t{lbaHighExp} << 40;
    }
};
static_assert(sizeof(AtaRegs) == 15);

}  // namespace ostrivan
