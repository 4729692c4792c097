#include "common/text.h"
#include "interfaces/feature/feature_ids.h"
#include "sim/ata/sata_drive.h"
#include "sim/nvme/nvme_drive.h"
#include "tests/support/feature_test.h"
#include "tests/support/hidden_file.h"

namespace ostrivan::test {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr sim::Opcode kSecurityOut{sim::Protocol::kScsi, 0xB5};
constexpr char kErrorReply[] =
    R"({"DS_RESULT":{"CLASS0":5,"EDRIVE":5,"SET_EDRIVE":2,"STATUS":2,"TCG":5},"RESP_TYPE":0})"
    "\n";

class DataSecurity : public FeatureTest {
protected:
    // "CLASS0 TCG EDRIVE"
    std::string Values(const sim::Drive& drive) {
        const Json::Value result =
            Ask(Format(R"({"DS_DISK_INFO":{"DS_DEVINDEX":%d}})", service.IndexOf(drive)))["DS_RESULT"];
        EXPECT_EQ(result["STATUS"], 0);
        return Format("%d %d %d", result["CLASS0"].asInt(), result["TCG"].asInt(), result["EDRIVE"].asInt());
    }

    // "EDRIVE SET_EDRIVE"
    std::string Switch(const sim::Drive& drive, bool on) {
        const Json::Value reply =
            Ask(Format(R"({"DS_CMD_TYPE":1,"DS_DISK_INFO":{"DS_DEVINDEX":%d,"DS_SET_EDRIVE":%s}})",
                       service.IndexOf(drive), on ? "true" : "false"));
        EXPECT_EQ(reply["RESP_TYPE"], 1);
        return Format("%d %d", reply["DS_RESULT"]["EDRIVE"].asInt(), reply["DS_RESULT"]["SET_EDRIVE"].asInt());
    }
};

TEST_F(DataSecurity, ReportsOneKindInUseWithClass0BeforeEDriveBeforeTcg) {
    auto& drive = computer.Add<sim::SataDrive>();
    Start(L"Ackrel.dll");
    EXPECT_EQ(Values(drive), "2 2 2");
    EXPECT_EQ(computer.clock.Paused(), 2s);
    drive.security.EDriveState() = 0x03;
    EXPECT_EQ(Values(drive), "2 2 0");
    drive.security.opal->EnableLocking("word");
    EXPECT_EQ(Values(drive), "2 1 2");
    drive.security.EDriveState() = 0x1B;
    EXPECT_EQ(Values(drive), "2 2 1");

    drive.security.enabled = true;
    EXPECT_EQ(AskText(R"({"DS_CMD_TYPE":0,"DS_DISK_INFO":{"DS_DEVINDEX":0}})"),
              R"({"DS_RESULT":{"CLASS0":1,"EDRIVE":2,"SET_EDRIVE":2,"STATUS":0,"TCG":2},"RESP_TYPE":0})"
              "\n");
    EXPECT_FALSE(service.Arbiter().IsBusy(features::kDataSecurity.guid));
}

TEST_F(DataSecurity, AsksADriveOnlyWhatItsModelAndItsIdentifyDataAllow) {
    auto& withoutTcg = computer.Add<sim::SataDrive>();
    auto& unknown = computer.Add<sim::SataDrive>(sim::DriveSetup{.model = "Harlix Disk 9"});
    auto& fixed = computer.Add<sim::SataDrive>(sim::DriveSetup{.model = "Velmora SSD S330 500GB"});
    auto& simple = computer.Add<sim::SataDrive>(sim::DriveSetup{.model = "Velmora SSD S210 500GB"});
    auto& unvouched = computer.Add<sim::SataDrive>();
    withoutTcg.security.opal.reset();
    unvouched.identifyWords[48] = 0x0001;  // bits 15:14 do not say that the word is valid
    fixed.security.enabled = simple.security.enabled = true;
    Start(L"Ackrel.dll");

    EXPECT_EQ(Values(withoutTcg), "2 5 5");
    EXPECT_THAT(withoutTcg.Received(sim::ata::kTrustedReceive), IsEmpty());
    EXPECT_THAT(Logged(), HasSubstr("Device not support TCG or eDrive [0]"));
    EXPECT_EQ(Values(unknown), "3 3 3");
    EXPECT_EQ(Switch(unknown, true), "3 1");
    EXPECT_EQ(unknown.RequestCount(), 0);
    EXPECT_EQ(Values(fixed), "1 2 4");
    EXPECT_EQ(Values(simple), "1 3 3");
    EXPECT_EQ(Values(unvouched), "2 5 5");
    EXPECT_THAT(unvouched.Received(sim::ata::kTrustedReceive), IsEmpty());
}

TEST_F(DataSecurity, ADriveThatDoesNotAnswerIsNotGivenAnothersStatus) {
    auto& first = computer.Add<sim::NvmeDrive>();
    auto& silent = computer.Add<sim::NvmeDrive>();
    first.security.passwordStatus = sim::NvmeSecurity::kPasswordUnlocked;
    Start(L"Ackrel.dll");
    silent.Inject({.times = sim::kForever});
    EXPECT_EQ(Values(first), "1 2 2");
    EXPECT_EQ(Values(silent), "5 5 5");
    EXPECT_THAT(Logged(), HasSubstr("Failed to get m_ObrickMgr->CheckTCGLockStatus"));
}

TEST_F(DataSecurity, CallsTheTcgStateOfALockedSataDriveFailedWhenItCannotBeRead) {
    auto& drive = computer.Add<sim::SataDrive>();
    drive.security.opal->EnableLocking("word");
    drive.PowerCycle();
    Start(L"Ackrel.dll");
    drive.AnswerWith({.on = sim::ata::kTrustedReceive, .times = sim::kForever});
    EXPECT_EQ(Values(drive), "2 5 2");
    EXPECT_THAT(Logged(), HasSubstr("Failed to get TCG status [0]"));
    EXPECT_THAT(Logged(), HasSubstr("Failed to get m_ObrickMgr->CheckTCGLockStatus"));
}

TEST_F(DataSecurity, SwitchesTheEDriveSupportOfAnNvmeDrive) {
    auto& drive = computer.Add<sim::NvmeDrive>();
    Start(L"Ackrel.dll");
    EXPECT_EQ(Switch(drive, true), "0 0");
    EXPECT_EQ(Switch(drive, true), "0 0");
    const auto sent = drive.Received(kSecurityOut);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(ByteView(sent[0].block).Be32(0), 0xB5F10002);
    EXPECT_EQ(ByteView(sent[0].data).Be32(0), 0x01000000u);
    EXPECT_EQ(Switch(drive, false), "2 0");

    drive.security.keepsEDriveSwitch = false;
    EXPECT_EQ(Switch(drive, true), "2 1");
    EXPECT_THAT(Logged(), HasSubstr("Failed to activate the eDrive [0]"));
}

TEST_F(DataSecurity, SwitchesASataDriveButNeverOffWhileEDriveIsInUse) {
    auto& drive = computer.Add<sim::SataDrive>();
    Start(L"Ackrel.dll");
    EXPECT_EQ(Switch(drive, true), "0 0");

    drive.security.EDriveState() = 0x1B;
    drive.ForgetReceived();
    EXPECT_EQ(Switch(drive, false), "1 1");
    EXPECT_THAT(drive.LogWrites(sim::AtaSecurity::kEDriveLog), IsEmpty());
}

TEST_F(DataSecurity, ARequestThatNamesNoDiskClearlyReachesNone) {
    auto& drive = computer.Add<sim::NvmeDrive>();
    drive.security.eDriveSupported = true;
    Start(L"Ackrel.dll");
    ASSERT_EQ(Values(drive), "2 2 0");
    drive.ForgetReceived();

    for (const char* info : {"null", "{}", "7", R"({"DS_DEVINDEX":"0"})", R"({"DS_DEVINDEX":-1})",
                             R"({"DS_DEVINDEX":1})", R"({"DS_DEVINDEX":256})", R"({"DS_SET_EDRIVE":"on"})"}) {
        EXPECT_EQ(AskText(Format(R"({"DS_CMD_TYPE":1,"DS_DISK_INFO":%s})", info)), kErrorReply) << info;
    }
    for (const char* request : {"{}", "no JSON", R"({"DS_CMD_TYPE":2,"DS_DISK_INFO":{"DS_DEVINDEX":0}})"}) {
        EXPECT_EQ(AskText(request), kErrorReply) << request;
    }
    EXPECT_EQ(drive.RequestCount(), 0);
}

TEST_F(DataSecurity, GivesTheErrorReplyWithoutTheArbitersConsentOrTheManager) {
    constexpr char kRequest[] = R"({"DS_DISK_INFO":{"DS_DEVINDEX":0}})";
    computer.Add<sim::SataDrive>();
    Start(L"Ackrel.dll");
    service.Arbiter().allowsCompletion = false;
    EXPECT_EQ(AskText(kRequest), kErrorReply);
    EXPECT_THAT(Logged(), HasSubstr("Failed to get decision from Vintrel"));
    service.Arbiter().allowsCompletion = true;

    Unload();
    const HiddenFile hidden(L"Obrick.dll");
    Load(L"Ackrel.dll");
    EXPECT_EQ(AskText(kRequest), kErrorReply);
}

}  // namespace
}  // namespace ostrivan::test
