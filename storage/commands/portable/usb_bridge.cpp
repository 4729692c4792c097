#include "storage/commands/portable/usb_bridge.h"

#include <algorithm>
#include <numeric>

#include "interfaces/storage/portable_ssd.h"
#include "storage/commands/factory/guard_command.h"
#include "storage/commands/nvme/nvme_exception.h"

namespace ostrivan::portable {
namespace {

constexpr uint8_t kInquirySize = 38;
constexpr size_t kAsicTypeOffset = 36;
constexpr uint8_t kInquiryCdb[6] = {0x12, 0, 0, 0, kInquirySize};
constexpr uint8_t kReadConfigCdb[6] = {0xE0};
constexpr uint8_t kWriteConfigCdb[6] = {0xE1};
constexpr uint8_t kWriteFirmwareCdb[6] = {0xE3};

template <class Transfer>
int Run(const LogSite& site, const wchar_t* failure, Transfer transfer) {
    const auto logFailure = [](const LogSite& at, const NVMeCmdException& exception) {
        LOG_AT(at, kLogError, L"NVMe Command Exception, errorCode: " << exception.code);
    };
    const auto run = [&] {
        const int result = transfer();
        if (result == kSuccess) return kSuccess;
        LOG_AT(site, kLogError, failure << result);
        return kFailure;
    };
    return GuardCommandWith<NVMeCmdException>(
        site, logFailure, run, {.onFailure = kFailure, .onOtherException = kFailure, .otherWording = kUnexpected});
}

uint32_t LengthOf(ByteView cdb) {
    return static_cast<uint32_t>(cdb.size());
}

Bytes FirmwareFrame(ByteView image, uint8_t marker) {
    Bytes frame(sizeof(uint16_t));
    ByteWriter(frame).Le16(0, static_cast<uint16_t>(image.size()));
    Append(frame, image);
    frame.push_back(marker);
    frame.push_back(static_cast<uint8_t>(std::accumulate(image.begin(), image.end(), 0u)));
    return frame;
}

}  // namespace

int UsbBridge::DataOut(const LogSite& site, ByteView cdb, const Bytes& data, const wchar_t* failure) {
    return Run(site, failure, [&] { return xfer_.DataOut(cdb.data(), LengthOf(cdb), data, timeout_); });
}

int UsbBridge::DataIn(const LogSite& site, ByteView cdb, Bytes& data, const wchar_t* failure) {
    return Run(site, failure, [&] { return xfer_.DataIn(cdb.data(), LengthOf(cdb), data, timeout_); });
}

int UsbBridge::NonData(const LogSite& site, ByteView cdb) {
    return Run(site, L"Failed send non-data command, ret: ",
               [&] { return xfer_.NonData(cdb.data(), LengthOf(cdb), timeout_); });
}

int UsbBridge::ReadAsicType(const LogSite& site, uint16_t* type) {
    return Guard(site, kFailure, [&] {
        Bytes inquiry(kInquirySize);
        if (!type || DataIn(site, kInquiryCdb, inquiry) != kSuccess) return kFailure;
        *type = ByteView(inquiry).Le16(kAsicTypeOffset);
        return kSuccess;
    });
}

int UsbBridge::ReadConfig(const LogSite& site, uint8_t* config) {
    return Guard(site, kFailure, [&] {
        Bytes block(kBridgeConfigSize);
        if (!config || DataIn(site, kReadConfigCdb, block) != kSuccess) return kFailure;
        std::ranges::copy(block, config);
        return kSuccess;
    });
}

int UsbBridge::WriteConfig(const LogSite& site, const uint8_t* config) {
    if (!config) return kFailure;
    return Guard(site, kFailure,
                 [&] { return DataOut(site, kWriteConfigCdb, Bytes(config, config + kBridgeConfigSize)); });
}

int UsbBridge::WriteFirmware(const LogSite& site, ByteView image, uint8_t marker) {
    if (image.empty() || image.size() > kMaxBridgeFirmwareSize) {
        LOG_AT(site, kLogError, L"Invalid image size: " << image.size());
        return kFailure;
    }
    return Guard(site, kFailure, [&] { return DataOut(site, kWriteFirmwareCdb, FirmwareFrame(image, marker)); });
}

}  // namespace ostrivan::portable
