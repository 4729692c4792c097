#include "storage/commands/ata/scsi_inquiry.h"

#include <algorithm>

#include "common/text.h"
#include "platform/devices.h"
#include "storage/commands/scsi/bridge_reads.h"
#include "storage/commands/scsi/inquiry_data.h"
#include "storage/commands/scsi/pass_through.h"
#include "storage/commands/scsi/sense.h"

namespace ostrivan {
namespace {

constexpr uint32_t kTimeoutSeconds = 15;

constexpr uint8_t kInquiry = 0x12;
constexpr uint8_t kVitalProductData = 0x01;
enum VpdPage : uint8_t { kSupportedPages = 0x00, kUnitSerialNumber = 0x80, kBlockDeviceCharacteristics = 0xB1 };
constexpr uint8_t kLongAnswerSize = 96;
constexpr uint8_t kShortAnswerSize = 64;
constexpr uint16_t kNonRotating = 1;

platform::Device Open(const std::string& path) {
    return platform::Device(AnsiToWide(path), platform::kReadWrite);
}

ScsiPassThrough RequestToRead(ByteView cdb, Bytes& data) {
    return ScsiPassThrough({.cdb = cdb,
                            .direction = ScsiPassThrough::Direction::In,
                            .data = data.data(),
                            .length = static_cast<uint32_t>(data.size()),
                            .timeout = kTimeoutSeconds});
}

Bytes ReadOrThrow(const LogSite& site, const std::string& path, ByteView cdb, size_t length,
                  const wchar_t* failure = L"Get scsi address failed") {
    const platform::Device device = Open(path);
    if (!device) {
        const DWORD error = GetLastError();
        LOG_AT(site, kLogError, L"CreateFile failed, invalid handle");
        throw KivCommandsLExcept(KivCommandsLExcept::kRefused, error);
    }

    Bytes data(length);
    if (!RequestToRead(cdb, data).Send(device)) {
        const DWORD error = GetLastError();
        LOG_AT(site, kLogError, failure);
        throw KivCommandsLExcept(KivCommandsLExcept::kRequestFailed, error);
    }
    return data;
}

Bytes ReadVpdPage(const LogSite& site, const std::string& path, VpdPage page, uint8_t length, const wchar_t* failure) {
    const uint8_t cdb[6] = {kInquiry, kVitalProductData, page, 0, length};
    return ReadOrThrow(site, path, cdb, length, failure);
}

// What follows the page's header, as far as it was received.
ByteView BodyOf(ByteView page) {
    const ByteView received = page.From(4);
    return received.Sub(0, std::min<size_t>(page.U8(3), received.size()));
}

}  // namespace

void SCSIInquiryDevice::Inquiry() {
    constexpr uint8_t kCdb[6] = {kInquiry, 0, 0, 0, kLongAnswerSize};
    const Bytes answer = ReadOrThrow(LOG_SITE, path_, kCdb, kLongAnswerSize);
    InquiryIdentification identification = InquiryIdentification::Parse(answer);
    vendorIdentification = std::move(identification.vendor);
    productIdentification = std::move(identification.product);
    productRevisionLevel = std::move(identification.revision);
}

void SCSIInquiryDevice::InquirySupportedVPD() {
    const Bytes page =
        ReadVpdPage(LOG_SITE, path_, kSupportedPages, kLongAnswerSize, L"Get scsi address failed(page00h)");
    supportedPages_ = BodyOf(page).ToBytes();
}

void SCSIInquiryDevice::InquiryUnitSerialNumber() {
    if (!Supports(kUnitSerialNumber)) return;
    const Bytes page =
        ReadVpdPage(LOG_SITE, path_, kUnitSerialNumber, kShortAnswerSize, L"Get scsi address failed(page80h)");
    unitSerialNumber = BodyOf(page).Text();
}

void SCSIInquiryDevice::InquiryBlockDeviceCharacteristics() {
    if (!Supports(kBlockDeviceCharacteristics)) return;
    const Bytes page = ReadVpdPage(LOG_SITE, path_, kBlockDeviceCharacteristics, kShortAnswerSize,
                                   L"Get scsi address failed(pageB1h)");
    if (ByteView(page).Be16(4) == kNonRotating) solidState = true;
}

bool SCSIInquiryDevice::Supports(uint8_t page) const {
    return std::ranges::count(supportedPages_, page) != 0;
}

void SCSIReadCapacity::ReadCapacity() {
    constexpr uint8_t kCdb[10] = {0x25};
    const Bytes answer = ReadOrThrow(LOG_SITE, path_, kCdb, 8);
    lastLogicalBlock = ByteView(answer).Be32(0);
    blockLength = ByteView(answer).Be32(4);
}

bool ProbeVendorBridge(const std::string& path) {
    constexpr uint8_t kOfTheController = 0x01;
    constexpr auto kCdb = BridgeIdentifyCdb(kOfTheController);
    constexpr size_t kIdentifySize = 4096;

    const platform::Device device = Open(path);
    Bytes discarded(kIdentifySize);
    ScsiPassThrough request = RequestToRead(kCdb, discarded);
    return device && request.Send(device) && request.Status() == ScsiPassThrough::kStatusGood &&
           SCSICommandBase::_ParseSense(request.Sense().data()).senseKey != kSenseKeyIllegalRequest;
}

}  // namespace ostrivan
