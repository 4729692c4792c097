/*
 * Answers the security protocols of a simulated NVMe controller. The constructor registers a
 * handler per protocol number and ties the Opal device to the drive's sectors, recording state and
 * power cycles. The Opal and the password state both feed IsLocked, and Discovery serves the host
 * as well as the password report, which has to know whether TCG locking is on.
 */
#include "sim/nvme/security.h"

namespace ostrivan::sim {
namespace {

constexpr uint8_t kInformation = 0x00;
constexpr uint8_t kIeee1667 = 0xEE;
constexpr uint8_t kPassword = 0xEF;
constexpr uint8_t kVendorSettings = 0xF1;
constexpr uint8_t kClass0Revert = 0xF2;

constexpr uint16_t kDiscoveryComId = 0x0001;
constexpr uint16_t kEDriveSetting = 0x0002;

constexpr uint8_t kPasswordEnabledBit = 0x02;
constexpr uint8_t kPasswordLockedBit = 0x04;

}  // namespace

NvmeSecurity::NvmeSecurity(NvmeController& controller) : controller_(controller) {
    controller.OnSecurity(kInformation, std::bind_front(&NvmeSecurity::ListProtocols, this));
    controller.OnSecurity(OpalDevice::kTcgProtocol, std::bind_front(&NvmeSecurity::ServeTcg, this));
    controller.OnSecurity(OpalDevice::kComIdProtocol, std::bind_front(&NvmeSecurity::ServeTcg, this));
    controller.OnSecurity(kPassword, std::bind_front(&NvmeSecurity::ReportPassword, this));
    controller.OnSecurity(kVendorSettings, std::bind_front(&NvmeSecurity::ServeEDriveSwitch, this));
    controller.OnSecurity(kClass0Revert, std::bind_front(&NvmeSecurity::RevertClass0, this));

    // A revert of the Opal device costs the data too, and takes the added Single User Mode feature
    // out of discovery.
    opal.onRevert = [this] {
        controller_.drive.sectors.Erase();
        singleUserMode.reset();
    };
    opal.isRecording = [this] { return controller_.drive.IsRecording(); };
    controller.drive.OnPowerCycle([this] {
        opal.PowerCycle();
        // A set password locks again with each power cycle: 0x23 has the enabled bit and becomes
        // 0x27, while 0x21 lacks it and stays. An absent status counts as 0 and stays absent.
        if (passwordStatus.value_or(0) & kPasswordEnabledBit) passwordStatus = kPasswordLocked;
    });
}

bool NvmeSecurity::IsLocked() const {
    return opal.IsLocked() || (passwordStatus.value_or(0) & kPasswordLockedBit);
}

NvmeStatus NvmeSecurity::ListProtocols(const SecurityCommand& command) const {
    if (command.isSend || command.specific != 0) return nvme::kInvalidField;
    // The two vendor protocols, F1h and F2h, are served but not listed.
    Bytes list{kInformation};
    if (offersTcg) list = {kInformation, OpalDevice::kTcgProtocol, OpalDevice::kComIdProtocol};
    if (eDriveSupported) list.push_back(kIeee1667);
    if (passwordStatus) list.push_back(kPassword);

    Bytes page(8);
    // Each protocol takes one byte, so the list's size is also its count. With the default
    // settings that is 4, and the page is 12 bytes long.
    ByteWriter(page).Be16(6, static_cast<uint16_t>(list.size()));
    Append(page, list);
    return command.Answer(page);
}

NvmeStatus NvmeSecurity::ServeTcg(const SecurityCommand& command) {
    if (!offersTcg) return nvme::kInvalidField;
    // Level 0 Discovery is built here because a Single User Mode feature may have to be added; all
    // other traffic goes straight to the device.
    if (!command.isSend && command.protocol == OpalDevice::kTcgProtocol && command.specific == kDiscoveryComId) {
        return command.Answer(Discovery());
    }
    const bool accepted = command.isSend ? opal.SecuritySend(command.protocol, command.specific, command.dataOut)
                                         : opal.SecurityReceive(command.protocol, command.specific, command.dataIn);
    return accepted ? nvme::kSuccess : nvme::kInvalidField;
}

NvmeStatus NvmeSecurity::ReportPassword(const SecurityCommand& command) {
    if (command.isSend || command.specific != 0 || !passwordStatus) return nvme::kInvalidField;
    Bytes page(16);
    // Byte 1 is the length of what follows the first two bytes, 16 - 2 = 14.
    ByteWriter(page).U8(1, 14).U8(9, IsTcgLockingEnabled() ? 0 : *passwordStatus);
    return command.Answer(page);
}

NvmeStatus NvmeSecurity::ServeEDriveSwitch(const SecurityCommand& command) {
    if (command.specific != kEDriveSetting) return nvme::kInvalidField;
    if (!command.isSend) return command.Answer({eDriveSupported});
    if (command.dataOut.size() != 512) return nvme::kInvalidField;
    // A drive that does not keep the switch still reports success, so only reading the setting
    // back shows that nothing changed.
    if (keepsEDriveSwitch) eDriveSupported = command.dataOut.Le32(0) != 0;
    return nvme::kSuccess;
}

NvmeStatus NvmeSecurity::RevertClass0(const SecurityCommand& command) {
    std::string expected = opal.psid;
    // The PSID is compared as a field of exactly 32 characters, so a shorter one is padded with
    // zero bytes first.
    expected.resize(32);
    if (!passwordStatus || command.specific != 0 || command.dataOut.Text() != expected) return nvme::kInvalidField;
    controller_.drive.sectors.Erase();
    passwordStatus = kNoPassword;
    return nvme::kSuccess;
}

Bytes NvmeSecurity::Discovery() {
    Bytes data(512);
    opal.SecurityReceive(OpalDevice::kTcgProtocol, kDiscoveryComId, data);
    if (singleUserMode) {
        constexpr uint8_t kLength = 12;
        // The first dword counts the bytes after itself, so the next free offset is that length
        // plus 4. The new feature takes 4 + 12 bytes: a length of 144 gives end = 148, and the new
        // length is 148 + 12 = 160.
        const uint32_t end = 4 + ByteView(data).Be32(0);
        ByteWriter(data).Be32(0, end + kLength).Be16(end, 0x0201).U8(end + 3, kLength).U8(end + 8, *singleUserMode);
    }
    return data;
}

bool NvmeSecurity::IsTcgLockingEnabled() {
    constexpr uint16_t kLockingFeature = 0x0002;
    const Bytes data = Discovery();
    const ByteView discovery(data);
    // The features start behind a 48-byte header, and each is 4 bytes plus the length in its
    // fourth byte. The walk tests for nothing but the locking feature, so the device's discovery
    // has to contain it.
    size_t feature = 48;
    while (discovery.Be16(feature) != kLockingFeature) feature += 4 + discovery.U8(feature + 3);
    return offersTcg && discovery.Bit(feature + 4, 1);
}

}  // namespace ostrivan::sim
