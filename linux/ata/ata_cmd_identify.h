#pragma once

#include <memory>
#include <optional>

#include "linux/ata/ata_cmd_common.h"
#include "linux/ata/ata_dev_xfer.h"
#include "linux/byte_order.h"
#include "linux/records.h"

namespace ostrivan {

// The erase time that stands for "more than 508 minutes" in the short form of word 89.
inline constexpr uint32_t kOpenEndedEraseSeconds = 61'080;

// IDENTIFY DEVICE and the decoding of its answer.
class ATACmd_Identify : public ATACmd_Common {
public:
    explicit ATACmd_Identify(std::unique_ptr<ATADevXfer> transport) : xfer(std::move(transport)) {}

    // Throws FeatException.
    void GetIdentifyData();
    void ParseIdentifyData(DevInfo& info) const;

    uint8_t ExtractByte(size_t index) const { return ByteAt(identifyData, index); }
    uint16_t ExtractWord(size_t index) const { return Le16At(identifyData, 2 * index); }
    // Keeps the padding; a byte that is no character becomes a blank.
    std::string ExtractAtaString(size_t firstWord, size_t lastWord) const;
    // Empty where the disk gives none.
    std::optional<uint64_t> ExtractWorldWideName() const;
    static bool IsAtaChar(uint8_t byte) { return IsPrintable(byte); }

private:
    std::unique_ptr<ATADevXfer> xfer;
    std::vector<uint8_t> identifyData = std::vector<uint8_t>(kSectorSize);
};

}  // namespace ostrivan
