#include "storage/commands/scsi/inquiry_data.h"

#include "storage/commands/scsi/device_text.h"

namespace ostrivan {
namespace {

constexpr size_t kVendorOffset = 8;
constexpr size_t kVendorSize = 8;
constexpr size_t kProductOffset = 16;
constexpr size_t kProductSize = 16;
constexpr size_t kRevisionOffset = 32;
constexpr size_t kRevisionSize = 4;

}  // namespace

InquiryIdentification InquiryIdentification::Parse(ByteView data) {
    InquiryIdentification identification{
        .vendor = data.Text(kVendorOffset, kVendorSize),
        .product = data.Text(kProductOffset, kProductSize),
        .revision = data.Text(kRevisionOffset, kRevisionSize),
    };
    TrimRight(identification.product);
    return identification;
}

}  // namespace ostrivan
