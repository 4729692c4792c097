#include "sim/ata/usb_drive.h"

#include <algorithm>

#include "common/product_data.h"
#include "sim/description.h"

namespace ostrivan::sim {
namespace {

const Drive::Kind kUsbKind{BusTypeUsb, L"usbstor#disk&ven_harlix&prod_enclosure", product::kSataModel, "VLS1B2Q0",
                           500'107'862'016};

const DriveKind kDescribed("usb", [](Computer& computer, const DriveSetup& setup, const Json::Value&) -> Drive& {
    return computer.Add<UsbDrive>(setup);
});

}  // namespace

UsbDrive::UsbDrive(Computer& computer, const DriveSetup& setup) : UsbDrive(computer, setup, kUsbKind) {
    inquiryVendor = "Harlix";
    inquiryProduct = "Enclosure";
}

UsbDrive::UsbDrive(Computer& computer, const DriveSetup& setup, const Kind& kind) : AtaDrive(computer, setup, kind) {
    answersAtaPassThrough = false;
    OnScsi(kReadBridgeVersion.code, [this](ScsiCommand& command) { return AnswerBridgeVersion(command); });
}

bool UsbDrive::AnswerBridgeVersion(ScsiCommand& command) const {
    constexpr uint8_t kCdb[] = {0xE4, 0x07, 0x00, 0x07, 0xF0, 0x00};
    if (!std::ranges::equal(command.cdb, kCdb)) return false;

    Bytes answer(3);
    Append(answer, bridgeVersion);
    command.Answer(answer);
    return true;
}

}  // namespace ostrivan::sim
