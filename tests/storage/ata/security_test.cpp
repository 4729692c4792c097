#include "interfaces/storage/drive_authentication.h"
#include "interfaces/storage/optimization_info.h"
#include "interfaces/storage/security_checks.h"
#include "sim/authentication.h"
#include "tests/storage/ata/ata_test.h"

namespace ostrivan::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

std::string Flags(std::initializer_list<bool> flags) {
    std::string text;
    for (const bool flag : flags) text += flag ? '1' : '0';
    return text;
}

// Each gives the status object's flags in their order, or "none".
std::string StatusOf(IKivClass0Check& check) {
    Owned<IKivClass0Check::__IClass0Status> status;
    check.GetClass0Status(Out(status));
    return status ? Flags({status->IsClass0Supported(), status->IsClass0Enabled()}) : "none";
}

std::string StatusOf(IKiveDriveCheck& check) {
    Owned<IKiveDriveCheck::__IEDriveStatus> status;
    check.GetEDriveStatus(Out(status));
    return status ? Flags({status->IsEDriveSupported(), status->IsEDriveEnabled()}) : "none";
}

std::string StatusOf(IKivTcgCheck& check) {
    Owned<IKivTcgCheck::__ITCGStatus> status;
    check.GetTCGStatus(Out(status));
    return status ? Flags({status->IsLockingSupported(), status->IsLockingEnabled(), status->IsTcgLocked()}) : "none";
}

using AtaSecurity = SataTest;
ON_BOTH_ROADS(AtaSecurity);

TEST_P(AtaSecurity, RefusesANullOutPointerAndSendsNothing) {
    const auto class0 = Create<IKivClass0Check>();
    const auto eDrive = Create<IKiveDriveCheck>();
    const auto tcg = Create<IKivTcgCheck>();
    const int before = drive.RequestCount();
    EXPECT_EQ(class0->GetClass0Status(nullptr), 2);
    EXPECT_EQ(eDrive->GetEDriveStatus(nullptr), 2);
    EXPECT_EQ(tcg->GetTCGStatus(nullptr), 2);
    EXPECT_EQ(drive.RequestCount(), before);
}

TEST_P(AtaSecurity, ReadsClass0FromTheSecurityWord) {
    const auto check = Create<IKivClass0Check>();
    for (const auto& [word, flags] : {std::pair{0x0003, "11"}, {0x0001, "10"}, {0x0000, "00"}}) {
        drive.identifyWords[128] = word;
        EXPECT_EQ(StatusOf(*check), flags);
    }
    drive.AnswerWith({sim::ata::kIdentifyDevice});
    EXPECT_EQ(StatusOf(*check), "none");
}

TEST_P(AtaSecurity, AnEarlierIdentifyDoesNotPassForTheAnswerToAnAbortedOne) {
    const auto identify = Create<IKivDevIdentifyBuffer>();

    ASSERT_EQ(identify->Execute(), 1);
    EXPECT_EQ(ByteView::Of(identify->GetBuffer(), 512).ToBytes(), sim::IdentifyData(drive));
    drive.AnswerWith({sim::ata::kIdentifyDevice});
    EXPECT_EQ(identify->Execute(), 6);
}

TEST_P(AtaSecurity, JudgesTheEDriveStateByte) {
    const auto check = Create<IKiveDriveCheck>();
    const std::pair<uint8_t, const char*> cases[] = {{0x08, "11"}, {0x1B, "11"}, {0x03, "10"}, {0xF7, "10"},
                                                     {0x0C, "00"}, {0x13, "00"}, {0x07, "00"}, {0x00, "00"}};
    for (const auto& [state, flags] : cases) {
        drive.security.EDriveState() = state;
        EXPECT_EQ(StatusOf(*check), flags) << +state;
    }
}

TEST_P(AtaSecurity, SwitchesEDriveWithoutTouchingAnythingElse) {
    Bytes expected = drive.security.eDriveLog = RandomBytes(512);
    const auto check = Create<IKiveDriveCheck>();

    for (const auto& [before, on, after] : {std::tuple{0x10, true, 0x12}, {0x1B, false, 0x19}}) {
        drive.security.EDriveState() = before;
        expected[8] = after;
        EXPECT_EQ(check->SetEDriveSupported(on), 1);
        EXPECT_EQ(drive.security.eDriveLog, expected);
    }
}

TEST_P(AtaSecurity, NeverWritesBackAnEDriveLogThatItFailedToRead) {
    const auto check = Create<IKiveDriveCheck>();
    const std::pair<uint8_t, uint8_t> registers[] = {{0x51, 0x04}, {0x51, 0x10}, {0x51, 0x40}, {0xD0, 0x00}};
    for (const auto& [status, error] : registers) {
        drive.AnswerWith({.on = sim::ata::kSmart, .status = status, .error = error});
        EXPECT_EQ(check->SetEDriveSupported(true), 6) << +status << ' ' << +error;
    }
    EXPECT_THAT(drive.LogWrites(0xA5), IsEmpty());
}

TEST_P(AtaSecurity, ReportsAFailedEDriveWriteUnlessTheLogReadsBackAsWritten) {
    const auto check = Create<IKiveDriveCheck>();
    const struct {
        uint8_t status;
        uint8_t error;
        bool written;
        int result;
    } cases[] = {
        {0x51, 0x10, true, 6}, {0xD0, 0x00, true, 6},  {0x51, 0x40, true, 6},  {0x51, 0x04, true, 1},
        {0x00, 0x00, true, 1}, {0x51, 0x04, false, 6}, {0x00, 0x00, false, 6},
    };
    for (const auto& c : cases) {
        drive.security.EDriveState() = 0x10;
        drive.AnswerWith(
            {.on = sim::ata::kSmart, .status = c.status, .error = c.error, .carriedOut = c.written, .nth = 2});
        EXPECT_EQ(check->SetEDriveSupported(true), c.result) << +c.status << ' ' << +c.error << ' ' << c.written;
        EXPECT_EQ(drive.security.EDriveState(), c.written ? 0x12 : 0x10);
    }
}

TEST_P(AtaSecurity, TakesNoAnswerWithoutRegistersForTheEDriveLog) {
    drive.security.EDriveState() = 0x10;
    const Bytes before = drive.security.eDriveLog;
    const auto check = Create<IKiveDriveCheck>();
    LoseSmartCommands();

    EXPECT_EQ(StatusOf(*check), "none");
    EXPECT_EQ(check->SetEDriveSupported(true), 6);
    EXPECT_THAT(drive.LogWrites(0xA5), IsEmpty());
    EXPECT_EQ(drive.security.eDriveLog, before);
}

TEST_P(AtaSecurity, FollowsTheTcgLockingState) {
    const auto check = Create<IKivTcgCheck>();

    EXPECT_EQ(StatusOf(*check), "100");
    EXPECT_THAT(Sent(), ElementsAre("000100000000ec", "0101000100005c"));
    drive.security.opal->EnableLocking("secret");
    EXPECT_EQ(StatusOf(*check), "110");
    drive.PowerCycle();
    EXPECT_EQ(StatusOf(*check), "111");
    drive.security.opal.reset();
    EXPECT_EQ(StatusOf(*check), "000");
}

TEST_P(AtaSecurity, AsksForTheTcgStateOnlyWhenTheIdentifyDataAnnounceIt) {
    const auto check = Create<IKivTcgCheck>();
    // Word 48 counts only when its bits 15:14 are 01b; bit 0 announces the trusted commands.
    const std::pair<uint16_t, const char*> words[] = {{0x4001, "100"}, {0x4000, "000"}, {0x0001, "000"},
                                                      {0x8001, "000"}, {0xC001, "000"}, {0xFFFF, "000"}};
    for (const auto& [word, flags] : words) {
        drive.identifyWords[48] = word;
        const size_t asked = drive.Received(sim::ata::kTrustedReceive).size();
        EXPECT_EQ(StatusOf(*check), flags) << word;
        EXPECT_EQ(drive.Received(sim::ata::kTrustedReceive).size(), asked + (flags[0] == '1')) << word;
    }
    drive.identifyWords.erase(48);
    drive.AnswerWith({sim::ata::kIdentifyDevice});
    Owned<IKivTcgCheck::__ITCGStatus> status;
    EXPECT_EQ(check->GetTCGStatus(Out(status)), 6);
    EXPECT_EQ(status, nullptr);
    EXPECT_EQ(drive.Received(sim::ata::kTrustedReceive).size(), 1u);
}

TEST_P(AtaSecurity, ReportsALockedDriveWhoseTcgStateCannotBeReadAsAFailure) {
    drive.security.opal->EnableLocking("secret");
    drive.PowerCycle();
    const auto check = Create<IKivTcgCheck>();
    const struct {
        uint8_t status;
        uint8_t error;
        bool answered;  // the data arrived all the same
        const char* flags;
        int result;
    } cases[] = {{0x51, 0x04, false, "none", 6},
                 {0x00, 0x00, false, "none", 6},
                 {0xD0, 0x00, false, "none", 6},
                 {0x51, 0x04, true, "111", 1},
                 {0x00, 0x00, true, "111", 1}};
    for (const auto& c : cases) {
        drive.AnswerWith(
            {.on = sim::ata::kTrustedReceive, .status = c.status, .error = c.error, .carriedOut = c.answered});
        Owned<IKivTcgCheck::__ITCGStatus> status;
        EXPECT_EQ(check->GetTCGStatus(Out(status)), c.result) << +c.status << ' ' << c.answered;
        const std::string flags =
            status ? Flags({status->IsLockingSupported(), status->IsLockingEnabled(), status->IsTcgLocked()}) : "none";
        EXPECT_EQ(flags, c.flags) << +c.status << ' ' << c.answered;
    }
    EXPECT_EQ(StatusOf(*check), "111");
}

TEST_P(AtaSecurity, StopsAtADiscoveryDescriptorThatRunsOffThePage) {
    drive.OnAta(sim::ata::kTrustedReceive, [](sim::AtaCommand& command) {
        ByteWriter(command.dataIn).Copy(48, FromHex("0002 10 fc 03")).Copy(508, FromHex("0002 10 0c"));
    });
    EXPECT_EQ(StatusOf(*Create<IKivTcgCheck>()), "110");
}

TEST_P(AtaSecurity, RetrievesTrimAndLockSeparately) {
    const auto info = Create<IKivDevInfo4PO>();
    const auto flags = [&] { return Flags({info->IsTrimSupported(), info->IsLocked()}); };
    drive.security.locked = true;

    EXPECT_EQ(info->ExecuteIdentify(), 1);
    EXPECT_EQ(flags(), "00");
    EXPECT_EQ(info->RetrieveInfo(), 1);
    EXPECT_EQ(flags(), "11");

    drive.security.locked = drive.trimSupported = false;
    drive.Inject({});
    EXPECT_EQ(info->RetrieveInfo(), 6);
    EXPECT_EQ(flags(), "11");
    EXPECT_EQ(info->RetrieveLockInfo(), 1);
    EXPECT_EQ(flags(), "10");
}

TEST_P(AtaSecurity, CarriesAChallengeToTheDriveAndItsAnswerBack) {
    const auto authentication = Create<IKivDevSSDAuth>();
    const Bytes challenge = RandomBytes(512);

    EXPECT_EQ(authentication->Execute(), 2) << "no challenge";
    authentication->SetAuthData(challenge);
    ASSERT_EQ(authentication->Execute(), 1);
    EXPECT_EQ(*authentication->GetAuthData(), sim::AnswerChallenge(challenge));
    EXPECT_THAT(Sent(), ElementsAre("d601a14fc200b0", "d501a14fc200b0"));

    authentication->SetAuthData(challenge);
    drive.Inject({});
    EXPECT_EQ(authentication->Execute(), 6);
    EXPECT_EQ(*authentication->GetAuthData(), challenge);
    drive.AnswerWith({.on = sim::ata::kSmart, .nth = 2});
    EXPECT_EQ(authentication->Execute(), 6);
    EXPECT_EQ(*authentication->GetAuthData(), Bytes(512));
}

}  // namespace
}  // namespace ostrivan::test
