#include "interfaces/storage/device_info.h"

#include "interfaces/storage/firmware_update.h"
#include "interfaces/storage/optimization_info.h"
#include "interfaces/storage/portable_ssd.h"
#include "interfaces/storage/security_checks.h"
#include "interfaces/storage/self_test.h"
#include "interfaces/storage/smart_info.h"
#include "sim/ata/usb_drive.h"
#include "tests/storage/ata/ata_test.h"

namespace ostrivan::test {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;

using AtaDeviceInfo = SataTest;
ON_BOTH_ROADS(AtaDeviceInfo);

TEST_P(AtaDeviceInfo, ReportsWhatIdentifyAndReadBufferSay) {
    drive.serial = "  SN\n42";
    drive.linkGeneration = 2;
    drive.security.locked = true;
    drive.identifyWords = {{106, 0x5000}, {117, 0x0800}, {108, 0x5123}, {109, 0x4567}, {110, 0x89AB}, {111, 0xCDEF}};
    const auto info = Create<IKivDevInfo>();
    EXPECT_EQ(info->GetModelName(), nullptr);

    ASSERT_EQ(info->Execute(), 1);
    EXPECT_STREQ(info->GetModelName(), "Velmora SSD S410 500GB");
    EXPECT_STREQ(info->GetModelFamily(), "Velmora");
    EXPECT_STREQ(info->GetSerialNumber(), "SN 42");
    EXPECT_EQ(info->GetFirmwareRevision(), drive.firmware);
    EXPECT_STREQ(info->GetBufferCode(), "20220504");
    EXPECT_EQ(info->GetLogicalSectorSize(), 4096u);
    EXPECT_EQ(info->GetTotalSectors(), 976'773'168u);
    EXPECT_EQ(info->GetWWN(), 0x5123456789ABCDEFu);
    EXPECT_EQ(info->GetATAMajorVersion(), 8);
    EXPECT_EQ(info->GetMaxLinkSpeed(), 3);
    EXPECT_EQ(info->GetCurrentLinkSpeed(), 2);
    EXPECT_EQ(info->GetMultiSectorCount(), 1);
    EXPECT_TRUE(info->IsSolidState() && info->IsSecurityLocked() && info->IsTrimSupported());
}

TEST_P(AtaDeviceInfo, IgnoresTheWordsThatAnOldDriveDoesNotVouchFor) {
    drive.model = " ";
    drive.bufferCode = {0x1A, 0, 0, 0};
    drive.identifyWords = {{83, 0x4000}, {84, 0x4000}, {80, 0x000F}, {117, 0x0800}, {217, 7200}};
    const auto info = Create<IKivDevInfo>();

    ASSERT_EQ(info->Execute(), 1);
    EXPECT_STREQ(info->GetModelName(), "UNKNOWN DRIVE");
    EXPECT_STREQ(info->GetModelFamily(), "UNKNOWN");
    EXPECT_STREQ(info->GetBufferCode(), "110000000");
    EXPECT_EQ(info->GetTotalSectors(), 0x0FFFFFFFu);
    EXPECT_EQ(info->GetLogicalSectorSize(), 512u);
    EXPECT_EQ(info->GetWWN(), 0u);
    EXPECT_EQ(info->GetATAMajorVersion(), 0);
    EXPECT_FALSE(info->IsSolidState());
}

TEST_P(AtaDeviceInfo, ForgivesOnlyAnAbortThatBroughtData) {
    const struct {
        uint8_t status, error;
        bool withData;
        int result;
        const char* logged;
    } cases[] = {
        {0x51, 0x04, true, 1, "ATACommandBase::_CheckFisAndThrow"},
        {0x51, 0x44, false, 6, "Device aborted. STATUS[0x51], ERROR[0x44]"},
        {0x51, 0x40, true, 6, "KivCommands Exception, code: 15, system err: 0"},
        {0x81, 0x10, true, 6, "KivCommands Exception, code: 11, system err: 0"},
        {0xD0, 0x00, true, 6, "Device busy. STATUS[0xd0], ERROR[0x0]"},
        {0x00, 0x00, true, 6, "Device not ready. STATUS[0x0], ERROR[0x0]"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.logged);
        const auto info = Create<IKivDevInfo>();
        const LogTail log;
        drive.AnswerWith({sim::ata::kIdentifyDevice, each.status, each.error, each.withData});

        EXPECT_EQ(info->Execute(), each.result);
        EXPECT_EQ(info->GetModelName() != nullptr, each.result == 1);
        EXPECT_EQ(PlainReads(), 1u);
        EXPECT_THAT(log.Text(), HasSubstr(each.logged));
    }
}

TEST_P(AtaDeviceInfo, ShowsTheDriveWhenReadBufferFailsAndThenHasNoBufferCode) {
    const auto info = Create<IKivDevInfo>();
    ASSERT_EQ(info->Execute(), 1);
    drive.Inject({.on = sim::ata::kReadBuffer, .error = ERROR_GEN_FAILURE});

    EXPECT_EQ(info->Execute(), 1);
    EXPECT_NE(info->GetModelName(), nullptr);
    EXPECT_EQ(info->GetBufferCode(), nullptr);
    EXPECT_THAT(Logged(), testing::ContainsRegex("KivCommands ATAReadBuffer::_DoReadBuffer \\d+ PIO DataIn Failed"));
    EXPECT_THAT(Logged(), HasSubstr("system err: 31"));
}

TEST_P(AtaDeviceInfo, SendsNoReadBufferToADriveThatLacksIt) {
    drive.readBufferSupported = false;
    const auto info = Create<IKivDevInfo>();

    ASSERT_EQ(info->Execute(), 1);
    EXPECT_STREQ(info->GetModelName(), "Velmora SSD S410 500GB");
    EXPECT_EQ(info->GetBufferCode(), nullptr);
    EXPECT_THAT(drive.Received(sim::ata::kReadBuffer), IsEmpty());
}

TEST_P(AtaDeviceInfo, ADriveThatHasGoneCostsAResultCode) {
    const auto info = Create<IKivDevInfo>();
    drive.Unplug();

    EXPECT_EQ(info->Execute(), 6);
    EXPECT_EQ(info->GetBBVersion(), nullptr);
    EXPECT_THAT(Logged(), HasSubstr("Failed to open device, Kiv error[7]"));
    EXPECT_THAT(Logged(), HasSubstr("Failed to open the dev path: "));
}

using BridgedDeviceInfo = StorageTest;

TEST_F(BridgedDeviceInfo, ATranslatingBridgeShowsTheDriveBehindItAndItsOwnVersion) {
    auto& drive = computer.Add<sim::UsbDrive>();
    drive.bridgeVersion = {0x0A, 0x1B, 0x2C};
    const auto info = storage.Create<IKivDevInfo>(drive);

    EXPECT_STREQ(info->GetBBVersion(), "0a1b2c");
    ASSERT_EQ(info->Execute(), 1);
    EXPECT_EQ(info->GetModelName(), drive.model);

    drive.Inject({.effect = sim::Effect::kReject});
    EXPECT_EQ(info->GetBBVersion(), nullptr);
}

using ScsiDeviceInfo = StorageTest;

TEST_F(ScsiDeviceInfo, ReportsWhatInquiryAndReadCapacitySay) {
    auto& drive = computer.Add<sim::ScsiDrive>(
        sim::DriveSetup{.model = "Volume 7", .serial = " AB12 ", .firmware = "1.0", .capacity = 1001 * 512});
    const auto info = storage.Create<IKivDevInfo>(drive);

    ASSERT_EQ(info->Execute(), 1);
    EXPECT_STREQ(info->GetModelName(), "Volume 7");
    EXPECT_STREQ(info->GetModelFamily(), "Dunmarr ");
    EXPECT_STREQ(info->GetFirmwareRevision(), "1.0 ");
    EXPECT_STREQ(info->GetSerialNumber(), " AB12 ");
    EXPECT_STREQ(info->GetBBVersion(), "");
    EXPECT_TRUE(info->IsSolidState());
    EXPECT_EQ(info->GetTotalSectors(), 1001u);
    EXPECT_EQ(info->GetLogicalSectorSize(), 512u);
}

TEST_F(ScsiDeviceInfo, AsksOnlyForListedPagesAndSurvivesALengthBeyondTheAnswer) {
    auto& drive = computer.Add<sim::ScsiDrive>(sim::DriveSetup{.serial = std::string(200, 'S')});
    drive.vpdPages = {0x00, 0x80};
    const auto info = storage.Create<IKivDevInfo>(drive);

    ASSERT_EQ(info->Execute(), 1);
    EXPECT_EQ(info->GetSerialNumber(), std::string(60, 'S'));
    EXPECT_FALSE(info->IsSolidState());
    EXPECT_EQ(drive.Received(sim::scsi::kInquiry).size(), 3u);
}

TEST_F(ScsiDeviceInfo, KeepsWhatItReadBeforeARequestFailed) {
    auto& drive = computer.Add<sim::ScsiDrive>();
    const auto info = storage.Create<IKivDevInfo>(drive);
    drive.Inject({.nth = 2});

    EXPECT_EQ(info->Execute(), 6);
    EXPECT_EQ(info->GetModelName(), drive.model);
    EXPECT_THAT(drive.Received(sim::scsi::kReadCapacity10), IsEmpty());
    EXPECT_THAT(Logged(), HasSubstr("Get scsi address failed(page00h)"));
}

using AtaFactories = StorageTest;

TEST_F(AtaFactories, ServeEachKindOfDriveOnlyWhatItCanAnswer) {
    auto& sata = computer.Add<sim::SataDrive>();
    auto& sataOverSat = computer.Add<sim::SataDrive>();
    sataOverSat.answersAtaPassThrough = false;
    auto& usb = computer.Add<sim::UsbDrive>();
    auto& usbWithoutSat = computer.Add<sim::UsbDrive>();
    usbWithoutSat.answersSat = false;
    auto& scsi = computer.Add<sim::ScsiDrive>();
    sim::Drive* const drives[] = {&sata, &sataOverSat, &usb, &usbWithoutSat, &scsi};

    const std::pair<const char*, std::string> servedDrives[] = {
        {IKivDevInfo::kId, "11111"},
        {IKivDevSMARTInfo::kId, "11100"},
        {IKivDevFWUpdate::kId, "11000"},
        {IKivDevSmartSelfTest::kId, "11000"},
        {IKivTcgCheck::kId, "11000"},
        {IKivDevInfo4PO::kId, "11000"},
        {IKiv_PortableSSD::kId, "00100"},
        {"9D84C70B-86C0-4675-831B-389477D3AAD7", "00000"},
        {"{9d84c70b-86c0-4675-831b-389477d3aad7}", "00000"},
        {"{C3C0DB89-D2BC-4747-9E0F-2C3E4355A43F}", "00000"},
    };
    for (const auto& [id, expected] : servedDrives) {
        std::string served;
        for (sim::Drive* drive : drives) {
            Owned<ICommandObject> object;
            storage.Manager().CreateObject(Out(object), &storage.IndexOf(*drive), id);
            served += object ? '1' : '0';
        }
        EXPECT_EQ(served, expected) << id;
    }
}

}  // namespace
}  // namespace ostrivan::test
