// Reading a drive's registers out of SCSI sense data. The layouts are those of SPC and SAT.
#include <algorithm>

#include "linux/ata/ata_dev_xfer.h"
#include "linux/exceptions.h"

namespace ostrivan {
namespace {

constexpr uint8_t kResponseCodeMask = 0x7F;
constexpr uint8_t kSenseKeyMask = 0x0F;

constexpr size_t kDescriptorsLengthOffset = 7;
constexpr size_t kDescriptorsOffset = 8;

constexpr uint8_t kAtaStatusReturnCode = 0x09;
constexpr uint8_t kAtaStatusReturnLength = 0x0C;
constexpr size_t kDescriptorHeaderSize = 2;
constexpr uint8_t kExtendBit = 0x01;

SenseData ParseDescriptorFormat(const std::vector<uint8_t>& sense) {
    const size_t announced = sense.at(kDescriptorsLengthOffset);
    const uint8_t* descriptors = sense.data() + kDescriptorsOffset;
    return {
        .responseCode = SenseData::kDescriptorFormat,
        .senseKey = sense.at(1) & kSenseKeyMask,
        .asc = sense.at(2),
        .ascq = sense.at(3),
        .information = {descriptors, descriptors + std::min(announced, sense.size() - kDescriptorsOffset)},
    };
}

SenseData ParseFixedFormat(const std::vector<uint8_t>& sense) {
    return {
        .responseCode = SenseData::kFixedFormat,
        .senseKey = sense.at(2) & kSenseKeyMask,
        .asc = sense.at(12),
        .ascq = sense.at(13),
        .information = {sense.at(3), sense.at(4), sense.at(5), sense.at(6), sense.at(8), sense.at(9), sense.at(10),
                        sense.at(11)},
    };
}

}  // namespace

SenseData ATADevXfer::ParseSenseData(const std::vector<uint8_t>& sense) {
    switch (sense.at(0) & kResponseCodeMask) {
        case SenseData::kDescriptorFormat: return ParseDescriptorFormat(sense);
        case SenseData::kFixedFormat: return ParseFixedFormat(sense);
    }
    LogAndThrow<XferException>("ParseSenseData", XferException::eUnexpectedResponse, "Unexpected response code.");
}

AtaRegs ATADevXfer::ParseDescriptorSenseToAtaRegs(const std::vector<uint8_t>& descriptor) {
    if (descriptor.size() < kDescriptorHeaderSize + kAtaStatusReturnLength || descriptor[0] != kAtaStatusReturnCode ||
        descriptor[1] != kAtaStatusReturnLength) {
        LogAndThrow<XferException>("ParseDescriptorSenseToAtaRegs", XferException::eDescriptorError,
                                   "Descriptor error.");
    }
    AtaRegs regs{
        .count = descriptor[5],
        .lbaLow = descriptor[7],
        .lbaMid = descriptor[9],
        .lbaHigh = descriptor[11],
        .device = descriptor[12],
        .errorReg = descriptor[3],
        .statusReg = descriptor[13],
        .isExt = (descriptor[2] & kExtendBit) != 0,
    };
    if (regs.isExt) {
        regs.countExp = descriptor[4];
        regs.lbaLowExp = descriptor[6];
        regs.lbaMidExp = descriptor[8];
        regs.lbaHighExp = descriptor[10];
    }
    return regs;
}

// The fixed format has no room for the upper bytes of a 48-bit command.
AtaRegs ATADevXfer::ParseFixedSenseToAtaRegs(const std::vector<uint8_t>& information) {
    return {
        .count = information.at(3),
        .lbaLow = information.at(5),
        .lbaMid = information.at(6),
        .lbaHigh = information.at(7),
        .device = information.at(2),
        .errorReg = information.at(0),
        .statusReg = information.at(1),
    };
}

}  // namespace ostrivan
