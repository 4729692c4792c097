// The identification in a drive's standard INQUIRY data, which every road to a SCSI device answers the same way.
#pragma once

#include <string>

#include "common/bytes.h"

namespace ostrivan {

struct InquiryIdentification {
    // Bytes 8 to 35 of the standard INQUIRY data: the vendor and the revision as the drive sent them, the product
    // without trailing blanks.
    static InquiryIdentification Parse(ByteView data);

    std::string vendor;
    std::string product;
    std::string revision;
};

}  // namespace ostrivan
