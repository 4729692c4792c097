#include "storage/commands/nvme/snt_disk.h"

#include <algorithm>

#include "storage/commands/scsi/inquiry_data.h"

namespace ostrivan {
namespace {

constexpr std::uint8_t kInquiry = 0x12;
constexpr std::uint8_t kReadCapacity10 = 0x25;
constexpr std::uint8_t kLogSense = 0x4D;

constexpr std::uint8_t kInquirySize = 96;
constexpr std::uint8_t kVitalProductData = 0x01;
constexpr std::uint8_t kSerialNumberPage = 0x80;
constexpr std::size_t kPageHeaderSize = 4;

constexpr std::size_t kCapacitySize = 8;

constexpr std::uint8_t kCurrentCumulativeValues = 0x40;
constexpr std::uint16_t kLogPageSize = 512;

}  // namespace

void SNTInquiryDevice::Inquiry() {
    constexpr std::uint8_t cdb[6] = {kInquiry, 0, 0, 0, kInquirySize};
    Bytes data(kInquirySize);
    RequireTransfer(LOG_SITE, DataIn(cdb, data), L"INQUIRY failed err[", L"]");

    InquiryIdentification identification = InquiryIdentification::Parse(data);
    vendorId = std::move(identification.vendor);
    productId = std::move(identification.product);
    productRevision = std::move(identification.revision);
}

std::string SNTInquiryDevice::_ParseUnitSerialNo() {
    const Bytes data = _GetDataFromVPD();
    const ByteView page(data);
    if (page.U8(1) != kSerialNumberPage) {
        LOG_ERROR(L"Unexpected data format returned, page code: " << page.U8(1));
        throw NVMeCmdException(NVMeCmdException::kUnexpectedFormat);
    }
    return page.Text(kPageHeaderSize, std::min<std::size_t>(page.Be16(2), page.size() - kPageHeaderSize));
}

Bytes SNTInquiryDevice::_GetDataFromVPD() {
    constexpr std::uint8_t cdb[6] = {kInquiry, kVitalProductData, kSerialNumberPage, 0, kInquirySize};
    Bytes page(kInquirySize);
    const int result = DataIn(cdb, page);
    RequireGoodStatus(LOG_SITE, result,
                      result == kXferScsiStatus ? L"Status is not ok, err: " : L"DataIn failed, err: ");
    return page;
}

void SNTReadCapacity::ReadCapacity() {
    constexpr std::uint8_t cdb[10] = {kReadCapacity10};
    Bytes data(kCapacitySize);
    RequireGoodStatus(LOG_SITE, DataIn(cdb, data), L"ReadCap failed err[", L"]");
    lastLba = ByteView(data).Be32(0);
    blockLength = ByteView(data).Be32(4);
}

Bytes SNTLogSense::_ExecuteLogSense(std::uint8_t pageCode) {
    std::array<std::uint8_t, 10> cdb{kLogSense};
    ByteWriter(cdb).U8(2, kCurrentCumulativeValues | (pageCode & kPageCodeMask)).Be16(7, kLogPageSize);
    Bytes page(kLogPageSize);
    RequireTransfer(LOG_SITE, DataIn(cdb, page), L"Log Sense command failed err[", L"]");
    return page;
}

}  // namespace ostrivan
