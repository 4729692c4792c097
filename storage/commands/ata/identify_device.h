// IDENTIFY DEVICE, raw and parsed. An abort is forgiven when data arrived all the same.
#pragma once

#include <cstdint>
#include <string>

#include "storage/commands/ata/ata_command_base.h"

namespace ostrivan {

struct ATAIdentifyInfo {
    std::string model;
    std::string serialNumber;
    std::string firmwareRevision;
    std::string vendorText;  // the model up to its first digit or blank
    bool solidState = false;
    int32_t highestLinkGeneration = 0;
    int32_t currentLinkSpeed = 0;
    int32_t ataMajorVersion = 0;
    uint8_t multipleSectorCount = 0;
    uint64_t logicalSectorSize = 0;
    uint64_t totalSectors = 0;
    uint64_t worldWideName = 0;
    bool securityLocked = false;
    bool trimSupported = false;
    bool lba48 = false;
    bool readBufferSupported = false;
};

// The 256 little-endian words of IDENTIFY DEVICE data.
class IdentifyWords {
public:
    static constexpr size_t kSecurityStatus = 128;
    enum SecurityBit : unsigned { kSecuritySupported = 0, kSecurityEnabled = 1, kSecurityLocked = 2 };

    explicit IdentifyWords(ByteView data) : data_(data) {}

    uint16_t At(size_t word) const { return data_.Le16(2 * word); }
    bool Bit(size_t word, unsigned bit) const { return (At(word) >> bit & 1) != 0; }
    // A number of several words, the lowest first.
    uint64_t Number(size_t first, size_t count) const { return data_.Le(2 * first, 2 * count); }
    // Each word holds two characters, the first in its high byte. An unprintable one becomes a blank.
    std::string Text(size_t first, size_t count) const;

private:
    ByteView data_;
};

class ATAIdentifyDevice : public ATACommandBase {
public:
    using ATACommandBase::ATACommandBase;

    // A field that the drive does not report keeps the caller's value.
    void IdentifyDevice(ATAIdentifyInfo& info);

private:
    void _DoIdentifyDevice(Bytes& buffer);
};

class ATAIdentifyDeviceBuffer : public ATACommandBase {
public:
    using ATACommandBase::ATACommandBase;

    // `buffer` holds exactly 512 bytes.
    void IdentifyDevice(Bytes& buffer);

private:
    void _DoIdentifyDevice(Bytes& buffer);
};

}  // namespace ostrivan
