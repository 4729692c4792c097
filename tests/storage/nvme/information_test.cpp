#include <thread>

#include "interfaces/storage/device_info.h"
#include "interfaces/storage/drive_authentication.h"
#include "interfaces/storage/firmware_update.h"
#include "interfaces/storage/smart_info.h"
#include "sim/authentication.h"
#include "sim/version_command.h"
#include "tests/storage/nvme/nvme_test.h"

namespace ostrivan::test {
namespace {

const sim::DriveSetup kSetup{
    .model = "ABC 123", .serial = "SN42", .firmware = "FW345678", .capacity = 4096 * 1000, .sectorSize = 4096};

class NvmeInformation : public NvmeTest {
protected:
    void RunWindows(std::optional<std::string> version) { computer.Component<sim::VersionCommand>().version = version; }
};

TEST_F(NvmeInformation, ReadsTheDriveThroughTheTunnelOnEveryKnownDriver) {
    for (const NvmeDriver driver : {NvmeDriver::kInbox, NvmeDriver::kMaker, NvmeDriver::kRaid}) {
        auto& drive = AddDrive(driver, kSetup);
        drive.controller.lbaFormat = 5;
        drive.tunnel.buildDigits = {0x1A, 0x34, 0x56, 0x78};
        const auto info = Create<IKivDevInfo>(drive);

        ASSERT_EQ(info->Execute(), 1);

        EXPECT_STREQ(info->GetModelName(), "ABC 123");
        EXPECT_STREQ(info->GetModelFamily(), "ABC");
        EXPECT_STREQ(info->GetSerialNumber(), "SN42                ");
        EXPECT_STREQ(info->GetFirmwareRevision(), "FW345678");
        EXPECT_STREQ(info->GetBufferCode(), "110345678");
        EXPECT_STREQ(info->GetVendorName(), "VELMORA");
        EXPECT_EQ(info->GetTotalSectors(), 1000u);
        EXPECT_EQ(info->GetLogicalSectorSize(), 4096u) << "of the format in use, not of format 0";

        const Bytes request = FromHex("B5 FE 00 05 00 00 00 00 00 40 00 00");
        const Bytes status = FromHex("A2 FE 00 02 00 00 00 00 00 10 00 00");
        const Bytes answer = FromHex("A2 FE 00 05 00 00 00 00 10 00 00 00");
        EXPECT_THAT(Cdbs(drive), ElementsAre(FromHex("A2 FE 00 01 00 00 00 00 10 00 00 00"), request, status, answer,
                                             request, status, answer));
        const auto requests = drive.Received(sim::snt::kSecurityOut);
        EXPECT_EQ(requests.at(0).data, Padded("01", 64));
        EXPECT_EQ(requests.at(1).data, Padded("00 00 00 00 01", 64));
    }
}

TEST_F(NvmeInformation, CleansUpTheModel) {
    const struct {
        const char* reported;
        const char* model;
        const char* family;
    } cases[] = {
        {" ", "UNKNOWN DRIVE", "UNKNOWN"}, {"A\tB7", "AB7", "AB"}, {"7AB", "7AB", nullptr}, {"AB", "AB", nullptr}};
    for (const auto& [reported, model, family] : cases) {
        const auto info = Create<IKivDevInfo>(AddDrive(NvmeDriver::kInbox, {.model = reported}));
        ASSERT_EQ(info->Execute(), 1);
        EXPECT_STREQ(info->GetModelName(), model);
        EXPECT_STREQ(info->GetModelFamily(), family);
    }
}

TEST_F(NvmeInformation, FallsBackToPropertyQueriesAndThenToScsi) {
    auto& drive = AddDrive(NvmeDriver::kInbox, kSetup);
    drive.firmwareSlots.activeSlot = 2;
    drive.tunnel.open = false;
    auto info = Create<IKivDevInfo>(drive);
    ASSERT_EQ(info->Execute(), 1);
    EXPECT_STREQ(info->GetModelFamily(), "ABC");
    EXPECT_EQ(info->GetBufferCode(), nullptr);
    EXPECT_EQ(info->GetLogicalSectorSize(), 4096u);
    EXPECT_THAT(drive.Received(sim::scsi::kInquiry), IsEmpty());

    drive.roads.propertyQueries = false;
    info = Create<IKivDevInfo>(drive);
    ASSERT_EQ(info->Execute(), 1);
    EXPECT_STREQ(info->GetModelName(), "ABC 123");
    EXPECT_STREQ(info->GetSerialNumber(), "SN42");
    EXPECT_STREQ(info->GetFirmwareRevision(), "FW345678");
    EXPECT_EQ(info->GetModelFamily(), nullptr);
    EXPECT_EQ(info->GetTotalSectors(), 1000u);

    drive.roads.firmwareRequests = false;
    ASSERT_EQ(info->Execute(), 1);
    EXPECT_STREQ(info->GetFirmwareRevision(), "FW34");

    drive.Inject({.effect = Effect::kReject, .on = sim::scsi::kReadCapacity10});
    EXPECT_EQ(info->Execute(), 6);
    EXPECT_THAT(Logged(), testing::ContainsRegex("KivCommands SNTSecurityProtocolIn::_SendOstrivanCMD_Recv \\d+ "
                                                 "Status is not ok, sense key: 5"));
    EXPECT_THAT(Logged(),
                testing::ContainsRegex("KivN00 KivDevInfoSNT::Execute \\d+ NVMe command exception, code: 1,"));
}

TEST_F(NvmeInformation, UsesOnlyScsiOnAnUnknownDriverAndTrustsNoLength) {
    auto& drive = AddDrive(NvmeDriver::kUnknown, {.serial = std::string(200, 'S'), .capacity = uint64_t{4} << 40});
    drive.roads.firmwareRequests = false;
    const auto info = Create<IKivDevInfo>(drive);

    ASSERT_EQ(info->Execute(), 1);

    EXPECT_EQ(info->GetSerialNumber(), std::string(92, 'S'));
    EXPECT_EQ(info->GetTotalSectors(), 4294967296u);
    EXPECT_THAT(drive.Received(sim::snt::kSecurityIn), IsEmpty());
}

struct WindowsCase {
    std::optional<std::string> version;
    bool asksProperties;
    bool asksHostMemory;
};

struct NvmeOnWindows : NvmeInformation, testing::WithParamInterface<WindowsCase> {};

TEST_P(NvmeOnWindows, AsksOnlyWhatThatWindowsCanAnswer) {
    RunWindows(GetParam().version);
    auto& drive = AddDrive();
    drive.controller.identity.preferredHostMemoryPages = 16384;
    drive.controller.hostMemoryEnabled = true;
    const auto info = Create<IKivDevInfo>(drive);

    ASSERT_EQ(info->Execute(), 1);
    EXPECT_TRUE(info->IsHMBSupported());
    EXPECT_EQ(info->IsHMBEnabled(), GetParam().asksHostMemory);

    drive.tunnel.open = false;
    drive.ForgetReceived();
    ASSERT_EQ(info->Execute(), 1);
    EXPECT_EQ(drive.Received(kPropertyQuery).size(), GetParam().asksProperties ? 2u : 0u);
}

INSTANTIATE_TEST_SUITE_P(, NvmeOnWindows,
                         testing::Values(WindowsCase{"10.0.15063.0", true, true},
                                         WindowsCase{"10.0.15062.1", true, false},
                                         WindowsCase{"10.0.19045", true, true}, WindowsCase{"11.0.0.0", false, true},
                                         WindowsCase{"6.3.9600", false, false}, WindowsCase{"10.0.*", false, false},
                                         WindowsCase{"none", false, false}, WindowsCase{std::nullopt, false, false}));

TEST_F(NvmeInformation, DropsTheHostMemoryBufferThatCannotBeAskedAbout) {
    auto& drive = AddDrive();
    drive.controller.identity.preferredHostMemoryPages = 16384;
    const auto info = Create<IKivDevInfo>(drive);
    ASSERT_EQ(info->Execute(), 1);
    EXPECT_TRUE(info->IsHMBSupported());
    EXPECT_FALSE(info->IsHMBEnabled());

    drive.roads.propertyQueries = false;
    ASSERT_EQ(info->Execute(), 1);
    EXPECT_FALSE(info->IsHMBSupported());
    EXPECT_THAT(Logged(), HasSubstr("Fail to get HMB information"));
}

TEST_F(NvmeInformation, SurvivesGarbageOnEveryRoad) {
    auto& drive = AddDrive();
    const auto info = Create<IKivDevInfo>(drive);
    const auto smart = Create<IKivDevSMARTInfo>(drive);
    drive.Inject({.effect = Effect::kGarbage, .times = sim::kForever});
    for (int round = 0; round < 60; ++round) {
        drive.tunnel.open = round < 20;
        drive.roads.propertyQueries = round < 40;
        EXPECT_THAT(info->Execute(), testing::AnyOf(1, 6));
        EXPECT_EQ(smart->Execute(), 1);
    }
}

using NvmeAuthentication = NvmeDriversTest;
INSTANTIATE_TEST_SUITE_P(, NvmeAuthentication, BothDrivers());

TEST_P(NvmeAuthentication, CarriesAPaddedChallengeAndNeverReturnsItAsTheAnswer) {
    const auto authentication = Create<IKivDevSSDAuth>(drive);
    const Bytes challenge = FromHex("01 02 03");
    authentication->SetAuthData(challenge);
    ASSERT_EQ(authentication->Execute(), 1);
    EXPECT_THAT(Cdbs(drive), ElementsAre(FromHex("B5 FE 00 03 00 00 00 00 02 00 00 00"),
                                         FromHex("A2 FE 00 03 00 00 00 00 02 00 00 00")));
    EXPECT_EQ(*authentication->GetAuthData(), sim::AnswerChallenge(Padded("01 02 03", 512)));

    authentication->SetAuthData(challenge);
    drive.Inject({.effect = Effect::kReject, .on = sim::snt::kSecurityIn});
    EXPECT_EQ(authentication->Execute(), 6);
    EXPECT_EQ(*authentication->GetAuthData(), Bytes(512));
}

TEST_F(NvmeInformation, KeepsEachTunnelRequestWithItsAnswerAcrossThreads) {
    auto& drive = AddDrive();
    const auto info = Create<IKivDevInfo>(drive);
    const auto smart = Create<IKivDevSMARTInfo>(drive);
    const auto authentication = Create<IKivDevSSDAuth>(drive);
    const auto update = Create<IKivDevFWUpdate>(drive);
    const Bytes image = RandomBytes(512);
    update->SetFWImage(image.data());
    update->SetFWImageSize(512);
    drive.SetSpeed(std::chrono::microseconds(100));

    const auto repeat = [](auto& object) {
        return std::jthread([&object] {
            for (int i = 0; i < 30; ++i) EXPECT_EQ(object->Execute(), 1);
        });
    };
    { const std::jthread threads[] = {repeat(info), repeat(smart), repeat(authentication), repeat(update)}; }

    EXPECT_TRUE(EachTunnelRequestMetItsAnswer(drive));
}

}  // namespace
}  // namespace ostrivan::test
