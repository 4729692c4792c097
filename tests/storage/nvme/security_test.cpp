#include "interfaces/storage/low_power_mode.h"
#include "interfaces/storage/optimization_info.h"
#include "interfaces/storage/psid_revert.h"
#include "interfaces/storage/security_checks.h"
#include "tests/storage/nvme/nvme_test.h"

namespace ostrivan::test {
namespace {

class NvmeSecurity : public NvmeTest {
protected:
    // Flags as digits, in the order of their interface.
    static std::string Digits(std::initializer_list<bool> flags) {
        std::string digits;
        for (const bool flag : flags) digits += flag ? '1' : '0';
        return digits;
    }

    std::string RevertStatus() {
        const auto status = Create<IKivGetSecurityStatus>(drive);
        if (status->Execute() != 1) return "failed";
        return Digits({status->IsTCGSupported(), status->IsClass0Locked(), status->IsTCGEnabled()});
    }

    std::string Class0() {
        Owned<IKivClass0Check::__IClass0Status> status;
        Create<IKivClass0Check>(drive)->GetClass0Status(Out(status));
        return status ? Digits({status->IsClass0Supported(), status->IsClass0Enabled()}) : "failed";
    }

    std::string EDrive() {
        Owned<IKiveDriveCheck::__IEDriveStatus> status;
        Create<IKiveDriveCheck>(drive)->GetEDriveStatus(Out(status));
        return status ? Digits({status->IsEDriveSupported(), status->IsEDriveEnabled()}) : "failed";
    }

    std::string Tcg() {
        Owned<IKivTcgCheck::__ITCGStatus> status;
        Create<IKivTcgCheck>(drive)->GetTCGStatus(Out(status));
        return status ? Digits({status->IsLockingSupported(), status->IsLockingEnabled(), status->IsTcgLocked()})
                      : "failed";
    }

    void AnswerProtocol(uint8_t protocol, const Bytes& page) {
        drive.controller.OnSecurity(protocol,
                                    [page](const sim::SecurityCommand& command) { return command.Answer(page); });
    }

    sim::NvmeDrive& drive = AddDrive(NvmeDriver::kMaker);
};

TEST_F(NvmeSecurity, JudgesByThePasswordPageWhereThereIsOne) {
    const struct {
        uint8_t page;
        const char* revert;
        const char* class0;
    } cases[] = {{0x27, "110", "11"}, {0x2F, "100", "11"}, {0x21, "100", "10"}, {0x00, "101", "00"}};
    for (const auto& [page, revert, class0] : cases) {
        drive.security.passwordStatus = page;
        EXPECT_EQ(RevertStatus(), revert);
        EXPECT_EQ(Class0(), class0);
    }

    drive.Inject({.effect = Effect::kReject, .on = sim::snt::kSecurityIn});
    EXPECT_EQ(RevertStatus(), "failed");
    EXPECT_THAT(Logged(), HasSubstr("Device status error occurred, senseKey [11]"));
    drive.Inject({.on = sim::snt::kSecurityIn, .nth = 2});
    EXPECT_EQ(Class0(), "failed");
}

TEST_F(NvmeSecurity, LogsTheLastErrorOfAFailedStatusReadAsASignedNumber) {
    drive.Inject({.on = sim::snt::kSecurityIn, .error = 0xE0000001});
    EXPECT_EQ(RevertStatus(), "failed");
    EXPECT_THAT(Logged(), testing::ContainsRegex("KivN06 KivGetSecurityStatusSNT::Execute \\d+ NVMe command exception, "
                                                 "code: -1, err: -536870911, system err: "));
}

TEST_F(NvmeSecurity, RefusesANullOutPointerAndSendsNothing) {
    const auto class0 = Create<IKivClass0Check>(drive);
    const auto eDrive = Create<IKiveDriveCheck>(drive);
    const auto tcg = Create<IKivTcgCheck>(drive);
    const auto lowPower = Create<IKivLowPowerMode>(drive);
    const int before = drive.RequestCount();
    EXPECT_EQ(class0->GetClass0Status(nullptr), 2);
    EXPECT_EQ(eDrive->GetEDriveStatus(nullptr), 2);
    EXPECT_EQ(tcg->GetTCGStatus(nullptr), 2);
    EXPECT_EQ(lowPower->CheckLPMStatus(nullptr), 2);
    EXPECT_EQ(drive.RequestCount(), before);
}

TEST_F(NvmeSecurity, FollowsTcgLocking) {
    drive.security.passwordStatus.reset();
    EXPECT_EQ(RevertStatus(), "100");
    EXPECT_EQ(Tcg(), "100");

    drive.security.opal.EnableLocking("secret");
    EXPECT_EQ(RevertStatus(), "101");
    EXPECT_EQ(Cdbs(drive).back(), FromHex("A2 01 00 01 00 00 00 00 02 00 00 00"));
    EXPECT_EQ(Tcg(), "110");
    drive.PowerCycle();
    EXPECT_EQ(Tcg(), "111");

    drive.security.offersTcg = false;
    EXPECT_EQ(RevertStatus(), "000");
    EXPECT_EQ(Tcg(), "000");
    EXPECT_EQ(Class0(), "00");
}

TEST_F(NvmeSecurity, SwitchesEDriveAndSeesItInUse) {
    EXPECT_EQ(EDrive(), "00");
    ASSERT_EQ(Create<IKiveDriveCheck>(drive)->SetEDriveSupported(true), 1);
    EXPECT_EQ(Cdbs(drive).at(0), FromHex("B5 F1 00 02 00 00 00 00 02 00 00 00"));
    EXPECT_EQ(drive.Received(sim::snt::kSecurityOut).at(0).data, Padded("01", 512));

    drive.security.singleUserMode = 0x01;
    EXPECT_EQ(EDrive(), "10") << "locking is not enabled";
    drive.security.opal.EnableLocking("secret");
    EXPECT_EQ(EDrive(), "11");
    drive.security.singleUserMode = 0x04;
    EXPECT_EQ(EDrive(), "10");

    drive.security.keepsEDriveSwitch = false;
    EXPECT_EQ(Create<IKiveDriveCheck>(drive)->SetEDriveSupported(false), 6);
    EXPECT_THAT(Logged(), HasSubstr("KivCommands Exception [13]"));
}

TEST_F(NvmeSecurity, StopsAtTheEndOfWhatItReadAndKeepsWhatItFound) {
    AnswerProtocol(0x00, FromHex("00 00 00 00 00 00 FF FF 00 02 01 EE"));
    for (const uint16_t lastFeature : {0x0002, 0x0201, 0x0203}) {
        Bytes discovery(512);
        ByteWriter(discovery).Copy(48, FromHex("00 02 10 0C 07")).Be16(508, lastFeature);
        AnswerProtocol(0x01, discovery);

        EXPECT_EQ(Tcg(), "111");
        EXPECT_EQ(EDrive(), "10");
        EXPECT_EQ(RevertStatus(), "001") << "TCG counts as supported only in its usual place in the list";
    }
}

TEST_F(NvmeSecurity, TellsOptimizationAboutTrimAndTheLock) {
    const auto info = Create<IKivDevInfo4PO>(drive);
    drive.Inject({.on = sim::snt::kSecurityIn, .nth = 3});  // after the status and the identify data
    EXPECT_EQ(info->RetrieveInfo(), 6);
    EXPECT_TRUE(info->IsTrimSupported());

    drive.controller.identity.trim = false;
    drive.security.passwordStatus = sim::NvmeSecurity::kPasswordLocked;
    ASSERT_EQ(info->RetrieveInfo(), 1);
    EXPECT_FALSE(info->IsTrimSupported());
    EXPECT_TRUE(info->IsLocked());

    drive.ForgetReceived();
    EXPECT_EQ(info->ExecuteIdentify(), 1);
    EXPECT_THAT(Cdbs(drive), ElementsAre(FromHex("B5 FE 00 05 00 00 00 00 00 40 00 00")));
}

using NvmeLowPower = NvmeTest;

TEST_F(NvmeLowPower, IsSwitchedThroughTheTunnel) {
    auto& drive = AddDrive();
    const auto mode = Create<IKivLowPowerMode>(drive);
    for (const bool on : {false, true}) {
        drive.ForgetReceived();
        ASSERT_EQ(on ? mode->EnableLPM() : mode->DisableLPM(), 1);
        EXPECT_THAT(Cdbs(drive), ElementsAre(FromHex("B5 FE 00 32 00 00 00 00 00 04 00 00")));
        EXPECT_EQ(drive.Received(sim::snt::kSecurityOut).at(0).data, Padded(on ? "00" : "01", 4));
        bool status = !on;
        ASSERT_EQ(mode->CheckLPMStatus(&status), 1);
        EXPECT_EQ(status, on);
    }
    drive.tunnel.open = false;
    EXPECT_EQ(mode->DisableLPM(), 6);
}

using NvmeRevert = NvmeDriversTest;
INSTANTIATE_TEST_SUITE_P(, NvmeRevert, BothDrivers());

TEST_P(NvmeRevert, ErasesAClass0DriveOnlyForItsPsid) {
    const std::string psid = "TWENTY-BYTE-PSID-123";
    drive.security.opal.psid = psid;
    drive.security.passwordStatus = sim::NvmeSecurity::kPasswordLocked;
    ASSERT_TRUE(drive.sectors.Write(0, Bytes(512, 0xAA)));
    const auto revert = Create<IKivClass0PSIDRevert>(drive);

    EXPECT_EQ(revert->Execute(), 6) << "no PSID yet";
    revert->SetPSID(Bytes(40, 'X'));
    EXPECT_EQ(revert->Execute(), 6);
    EXPECT_EQ(drive.Received(sim::nvme::kSecuritySend).back().data, Bytes(32, 'X'));
    EXPECT_EQ(drive.sectors.WrittenCount(), 1u);

    revert->SetPSID(ByteView::Of(psid).ToBytes());
    ASSERT_EQ(revert->Execute(), 1);
    EXPECT_EQ(drive.sectors.WrittenCount(), 0u);
    const sim::Command sent = drive.Received(sim::nvme::kSecuritySend).back();
    EXPECT_EQ(std::pair(Dword(sent, 10), Dword(sent, 11)), std::pair(0xF2000000u, 32u));
    EXPECT_EQ(sent.timeoutSeconds, IsNative() ? 15u : 60u);
    EXPECT_EQ(drive.Received(sim::Protocol::kScsi).empty(), IsNative());
}

TEST_P(NvmeRevert, CarriesTcgMessagesOnTheTwoTcgProtocolsOnly) {
    const auto send = Create<IKivTcgPSIDRevertSend>(drive);
    const auto receive = Create<IKivTcgPSIDRevertReceive>(drive);
    send->SetComID(0x1004);
    send->SetPayload(Padded("10 04 00 00 00 00 00 02", 512));
    receive->SetComID(0x1004);
    EXPECT_EQ(send->Execute(0xF2), 6);
    EXPECT_EQ(receive->Execute(0), 6);
    EXPECT_EQ(drive.RequestCount(), 0);
    EXPECT_THAT(Logged(), HasSubstr("Not support security protocol [242]"));

    ASSERT_EQ(send->Execute(2), 1);
    ASSERT_EQ(receive->Execute(2), 1);
    const Bytes stackWasReset = Padded("10 04 00 00 00 00 00 02 00 00 00 04", 512);
    EXPECT_EQ(receive->GetPayload(), stackWasReset);
    EXPECT_THAT(Dwords(drive.Received(sim::Protocol::kNvmeAdmin), 10), ElementsAre(0x02100400, 0x02100400));

    receive->SetComID(0x2222);
    EXPECT_EQ(receive->Execute(1), 6);
    EXPECT_EQ(receive->GetPayload(), stackWasReset);
}

}  // namespace
}  // namespace ostrivan::test
