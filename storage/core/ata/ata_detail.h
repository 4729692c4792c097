// The detail of an ATA, SCSI or USB drive's device index: how the scanner found that the drive can be reached.
#pragma once

#include <optional>
#include <string>

#include "interfaces/storage/ata_library.h"

namespace ostrivan {

struct AtaDetailRecord {
    AtaPassThrough passThrough = AtaPassThrough::None;
    std::string physicalDriveName;  // empty when the system gave no number
};

std::string WriteAtaDetail(const AtaDetailRecord& record);
// Nothing for a text that is no such detail. A member of the wrong JSON type throws.
std::optional<AtaDetailRecord> ReadAtaDetail(const char* text);

}  // namespace ostrivan
