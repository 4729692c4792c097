// A disk that describes itself through SCSI: INQUIRY with its pages 00h, 80h and B1h, and READ CAPACITY (10). On its
// own it is the SCSI-only drive (kind "scsi"); the ATA drives build on it, as SCSI/ATA translation does.
#pragma once

#include <set>
#include <string>

#include "sim/drive.h"

namespace ostrivan::sim {

namespace scsi {
inline constexpr Opcode kInquiry{Protocol::kScsi, 0x12};
inline constexpr Opcode kReadCapacity10{Protocol::kScsi, 0x25};
}  // namespace scsi

class ScsiDrive : public Drive {
public:
    static constexpr uint8_t kSupportedPagesPage = 0x00;
    static constexpr uint8_t kSerialNumberPage = 0x80;
    static constexpr uint8_t kCharacteristicsPage = 0xB1;
    static constexpr uint16_t kNonRotating = 1;

    explicit ScsiDrive(Computer& computer, const DriveSetup& setup = {});

    // INQUIRY has room for 8 characters of the vendor, 16 of the product and 4 of the firmware.
    std::string inquiryVendor;
    std::string inquiryProduct;
    std::set<uint8_t> vpdPages{kSupportedPagesPage, kSerialNumberPage, kCharacteristicsPage};
    uint16_t rotationRate = kNonRotating;  // otherwise revolutions per minute

protected:
    ScsiDrive(Computer& computer, const DriveSetup& setup, const Kind& kind);

private:
    void AnswerInquiry(ScsiCommand& command) const;
    Bytes StandardInquiry() const;
    Bytes VpdPage(uint8_t page) const;
    Bytes Capacity() const;
};

}  // namespace ostrivan::sim
