// Command codes and register values of the ATA command set, and the maker's own among them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "interfaces/storage/ata_transfer.h"

namespace ostrivan::ata {

inline constexpr size_t kSectorSize = 512;
inline constexpr size_t kMaxSectorsPerCommand = 255;  // the count register has 8 bits
// DOWNLOAD MICROCODE places each piece by a 16-bit offset, in sectors.
inline constexpr size_t kMaxMicrocodeSize = 0x10000 * kSectorSize;

enum Command : uint8_t {
    kTrustedReceive = 0x5C,
    kVendorMode = 0x83,
    kVendorRegister = 0x88,
    kVendorShadowImage = 0x8E,
    kDownloadMicrocode = 0x92,
    kSmart = 0xB0,
    kStandbyImmediate = 0xE0,
    kReadBuffer = 0xE4,
    kIdentifyDevice = 0xEC,
};

enum SmartFeature : uint8_t {
    kSmartReadData = 0xD0,
    kSmartReadThresholds = 0xD1,
    kSmartExecuteOffLine = 0xD4,
    kSmartReadLog = 0xD5,
    kSmartWriteLog = 0xD6,
    kSmartAutomaticOffLine = 0xDB,
};

// What SMART EXECUTE OFF-LINE IMMEDIATE takes in LBA low, and the self-test log records.
enum OffLineRoutine : uint8_t { kShortTest = 0x01, kExtendedTest = 0x02, kAbortTest = 0x7F };

enum StatusBit : uint8_t { kStatusError = 0x01, kStatusReady = 0x40, kStatusBusy = 0x80 };
enum ErrorBit : uint8_t { kErrorAborted = 0x04, kErrorUncorrectable = 0x40 };

// Whether one command can carry exactly this many bytes.
constexpr bool FitsOneCommand(size_t length) {
    return length != 0 && length % kSectorSize == 0 && length / kSectorSize <= kMaxSectorsPerCommand;
}

constexpr uint8_t SectorCount(size_t length) {
    return static_cast<uint8_t>(length / kSectorSize);
}

// A drive accepts a SMART command only with the signature C24Fh in LBA high and mid.
constexpr AtaTaskFileIn SmartCommand(SmartFeature feature, size_t length = 0, uint8_t lbaLow = 0) {
    return {.features = feature,
            .sectorCount = SectorCount(length),
            .lbaLow = lbaLow,
            .lbaMid = 0x4F,
            .lbaHigh = 0xC2,
            .command = kSmart};
}

// In the mode "download with offsets, save for immediate and future use", which needs no activation command.
constexpr AtaTaskFileIn DownloadMicrocodeCommand(size_t length, uint16_t sectorOffset) {
    constexpr uint8_t kWithOffsetsAndSave = 0x03;
    return {.features = kWithOffsetsAndSave,
            .sectorCount = SectorCount(length),
            .lbaMid = static_cast<uint8_t>(sectorOffset),
            .lbaHigh = static_cast<uint8_t>(sectorOffset >> 8),
            .command = kDownloadMicrocode};
}

}  // namespace ostrivan::ata
