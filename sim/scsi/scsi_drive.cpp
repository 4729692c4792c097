#include "sim/scsi/scsi_drive.h"

#include <algorithm>

#include "sim/description.h"

namespace ostrivan::sim {
namespace {

const Drive::Kind kScsiKind{BusTypeScsi, L"scsi#disk&ven_dunmarr&prod_array_volume", "Array Volume", "4.10",
                            300'000'000'000 / 512 * 512};

const DriveKind kDescribed("scsi", [](Computer& computer, const DriveSetup& setup, const Json::Value&) -> Drive& {
    return computer.Add<ScsiDrive>(setup);
});

}  // namespace

ScsiDrive::ScsiDrive(Computer& computer, const DriveSetup& setup) : ScsiDrive(computer, setup, kScsiKind) {
    inquiryVendor = "Dunmarr";
}

ScsiDrive::ScsiDrive(Computer& computer, const DriveSetup& setup, const Kind& kind)
    : Drive(computer, setup, kind), inquiryVendor("ATA"), inquiryProduct(model) {
    OnScsi(scsi::kInquiry.code, [this](ScsiCommand& command) {
        AnswerInquiry(command);
        return true;
    });
    OnScsi(scsi::kReadCapacity10.code, [this](ScsiCommand& command) {
        command.Answer(Capacity());
        return true;
    });
}

void ScsiDrive::AnswerInquiry(ScsiCommand& command) const {
    const bool wantsPage = command.cdb.Bit(1, 0);
    const uint8_t page = command.cdb.U8(2);
    if (wantsPage ? !vpdPages.contains(page) : page != 0) return command.Refuse(kInvalidFieldInCdb);

    Bytes data = wantsPage ? VpdPage(page) : StandardInquiry();
    data.resize(std::min<size_t>(data.size(), command.cdb.Be16(3)));
    command.Answer(data);
}

Bytes ScsiDrive::StandardInquiry() const {
    constexpr uint8_t kSpc4 = 0x06;
    constexpr uint8_t kResponseFormat = 0x02;

    Bytes data(36);
    ByteWriter(data)
        .U8(2, kSpc4)
        .U8(3, kResponseFormat)
        .U8(4, static_cast<uint8_t>(data.size() - 5))
        .Text(8, 8, inquiryVendor.substr(0, 8), ' ')
        .Text(16, 16, inquiryProduct.substr(0, 16), ' ')
        .Text(32, 4, firmware.substr(0, 4), ' ');
    return data;
}

Bytes ScsiDrive::VpdPage(uint8_t page) const {
    Bytes body;
    if (page == kSupportedPagesPage) body.assign(vpdPages.begin(), vpdPages.end());
    if (page == kSerialNumberPage) body.assign(serial.begin(), serial.end());
    if (page == kCharacteristicsPage) {
        body.resize(60);
        ByteWriter(body).Be16(0, rotationRate);
    }

    Bytes data(4);
    ByteWriter(data).U8(1, page).Be16(2, static_cast<uint16_t>(body.size()));
    Append(data, body);
    return data;
}

Bytes ScsiDrive::Capacity() const {
    Bytes data(8);
    const auto lastBlock = static_cast<uint32_t>(std::min<uint64_t>(sectors.Count() - 1, UINT32_MAX));
    ByteWriter(data).Be32(0, lastBlock).Be32(4, sectors.Size());
    return data;
}

}  // namespace ostrivan::sim
