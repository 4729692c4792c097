// The TCG drive's ownership, status, passwords and revert.
#include <algorithm>

#include "sim/tcg/opal_uids.h"
#include "tests/storage/nvme_portable/portable_fixture.h"

namespace ostrivan::test {
namespace {

using sim::OpalDevice;
using sim::tcg::OpalTables;
using testing::HasSubstr;
using testing::Not;
using Request = OpalDevice::Request;

class TcgSecurity : public PortableTest<sim::TcgPortableDrive> {
protected:
    // For a drive that has no status to read yet.
    int Initialise() {
        // Open cannot be used for this, because it expects CheckStatus to succeed.
        const auto ssd = storage.Create<IKiv_PortableSSD>(drive);
        EXPECT_EQ(ssd->Init(false), 1);
        drive.ForgetReceived();
        return ssd->InitTCGDevice();
    }

    // Counts over the whole exchange list, so a test that wants the figure for one operation has
    // to clear the list first.
    ptrdiff_t Count(Request request) const {
        return std::ranges::count(opal.exchanges, request, &OpalDevice::Exchange::request);
    }

    void AnswerWith(Request request, uint64_t object, const char* payload) {
        // The reply is replaced after the drive has handled the request. A spoilt answer to a
        // write or a commit therefore does not undo its effect, and the replacement stays in force
        // until tamper is reset.
        opal.tamper = [=](const OpalDevice::Exchange& exchange, Bytes& reply) {
            if (exchange.request == request && exchange.object == object) reply = FromHex(payload);
        };
    }

    OpalDevice& opal = drive.opal;
    OpalTables& tables = opal.tables;
};

TEST_F(TcgSecurity, TakesOwnershipOfAFreshDriveOnce) {
    // The simulated drive starts out owned, so its access grants serve as the model for what
    // initialisation must set up on a fresh one.
    const auto expectedGrants = tables.grants;
    drive.MakeFactoryFresh();
    ASSERT_EQ(Initialise(), 1);

    const sim::Command first = drive.Received(kSecurityOut).front();
    EXPECT_EQ(first.block, FromHex("B5 01 1000 0000 00000060 0000"));
    EXPECT_EQ(first.timeoutSeconds, 30u);
    // The nested lengths must agree: 20 bytes of outer header + 0x4C = 96 = 0x60, the length in
    // the command block. Inside, 24 + 0x34 = 0x4C, and 12 + 0x26 plus 2 bytes of padding = 0x34.
    // The padding is not counted in the innermost length.
    EXPECT_EQ(first.data, FromHex("00000000 1000 0000 00000000 00000000 0000004C"
                                  "00000000 00000000 00000000 0000 0000 00000000 00000034"
                                  "000000000000 0000 00000026"
                                  "F8 A8 00000000000000FF A8 000000000000FF02 F0 01 A8 0000020500000001 01 F1"
                                  "F9 F0 00 00 00 F1 0000"));
    // The next test uses this count as its number of steps, so both must change together when an
    // exchange is added or removed.
    EXPECT_EQ(opal.exchanges.size(), 35u);
    EXPECT_EQ(Count(Request::StartSession), 3);

    EXPECT_EQ(Slice(tables.dataStore, 0, 16), FromHex("0100 01 00 0000000000000000 00020100"));
    EXPECT_EQ(tables.grants, expectedGrants);
    // Admin1 keeps the drive's MSID as its PIN, which stands for having no user password. The SID
    // gets 32 bytes of its own that differ each time ownership is taken, as the end of this test
    // checks.
    EXPECT_EQ(tables.admins[0].pin, OpalDevice::kMsid);
    EXPECT_EQ(tables.admins[1].enabled, 1);
    EXPECT_EQ(tables.sidPin.size(), 32u);
    EXPECT_NE(tables.sidPin, OpalDevice::kMsid);
    EXPECT_EQ(Open()->GetMode(), 1);

    const OpalTables owned = tables;
    EXPECT_EQ(Initialise(), 1);
    // Comparing the whole tables shows that a second initialisation of an owned drive writes
    // nothing that differs.
    EXPECT_TRUE(tables == owned);

    drive.MakeFactoryFresh();
    ASSERT_EQ(Initialise(), 1);
    EXPECT_NE(tables.sidPin, owned.sidPin);
}

TEST_F(TcgSecurity, AnInitialisationThatFailsAtAnyStepIsCompletedByTheNext) {
    for (size_t step = 1; step <= 35; ++step) {
        SCOPED_TRACE(step);
        drive.MakeFactoryFresh();
        opal.RefuseExchange(step);
        const int result = Initialise();
        // The first data-store byte is the record's version, and once it is 1 the drive counts as
        // initialised. A refusal after that point is still reported as success, one before it as
        // 2.
        EXPECT_EQ(result, tables.dataStore[0] == 1 ? 1 : 2);
        // No step may leave the drive in a state from which a repeated call cannot go on.
        EXPECT_EQ(Initialise(), 1);
        EXPECT_EQ(Open(true)->GetMode(), 1);
    }
}

TEST_F(TcgSecurity, DoesNotInitialiseOverARecordThatItDoesNotKnow) {
    drive.SetName("Ann");
    // The record's version 2 is unknown here. Initialising would replace a record that something
    // else has written, so the tables must stay exactly as they are.
    tables.dataStore[0] = 2;
    const OpalTables before = tables;

    const auto ssd = storage.Create<IKiv_PortableSSD>(drive);
    ssd->Init(false);
    EXPECT_EQ(ssd->InitTCGDevice(), 2);
    EXPECT_TRUE(tables == before);

    EXPECT_EQ(ssd->CheckStatus(), 2);
    EXPECT_THAT(Logged(), HasSubstr("Unexpected struct version: 0x2"));
    // The name is still available although the status as a whole was refused.
    EXPECT_STREQ(ssd->GetMasterUserName(), "Ann");
}

TEST_F(TcgSecurity, GoesThroughAPasswordsWholeLife) {
    // The password contains a two-byte UTF-8 character, so its length in bytes, 5, differs from
    // its 4 characters.
    const std::string secret = "p\xC3\xA4ss";
    ASSERT_EQ(Open()->SetMasterUserName("Ann", secret), 1);
    EXPECT_EQ(Open()->GetMode(), 3);
    // The name's field starts at offset 16 and has 128 bytes, filled up with zeros: 3 + 125.
    EXPECT_EQ(ByteView(tables.dataStore).Text(16, 128), "Ann" + std::string(125, '\0'));

    drive.PowerCycle();
    EXPECT_EQ(Open()->GetMode(), 4);
    const OpalTables locked = tables;
    EXPECT_EQ(Open()->ValidatePassword("wrong"), 2);
    EXPECT_EQ(Open()->Unlock("wrong"), 2);
    EXPECT_EQ(Open()->ValidatePassword(secret), 1);
    // Checking a password, right or wrong, must neither change the tables nor unlock the drive.
    EXPECT_TRUE(tables == locked && opal.IsLocked());

    EXPECT_EQ(Open()->Unlock(secret), 1);
    EXPECT_FALSE(opal.IsLocked());
    EXPECT_EQ(Open()->GetMode(), 3);
    // Unlocking a drive that is already unlocked is refused, even with the right password.
    EXPECT_EQ(Open()->Unlock(secret), 2);
    EXPECT_THAT(Logged(), HasSubstr("Unexpected status, MBR Enabled, Unlocked"));

    const std::string longest(32, 'n');
    EXPECT_EQ(Open()->ChangePassword(secret, longest), 1);
    // Both administrators carry the user's password, so each change has to reach the two PINs
    // together.
    EXPECT_EQ(tables.admins[0].pin, longest);
    EXPECT_EQ(tables.admins[1].pin, longest);
    // While a password is set, the name cannot be changed without giving it.
    EXPECT_EQ(Open()->SetMasterUserNameWithoutPassword("Eve"), 2);
    EXPECT_EQ(Open()->SetMasterUserName("Bo", longest), 1);

    EXPECT_EQ(Open()->DeletePassword(longest), 1);
    // The power cycle proves that locking is really switched off, because a drive that still had
    // it enabled would come up locked.
    drive.PowerCycle();
    EXPECT_FALSE(opal.IsLocked());
    EXPECT_EQ(Open()->GetMode(), 2);
    EXPECT_STREQ(Open()->GetMasterUserName(), "Bo");
    EXPECT_EQ(tables.admins[0].pin, OpalDevice::kMsid);
    EXPECT_EQ(tables.admins[1].pin, OpalDevice::kMsid);
    EXPECT_FALSE(opal.HasOpenSession());
    // The log must contain neither password, whatever messages the operations above wrote.
    EXPECT_THAT(Logged(), Not(testing::AnyOf(HasSubstr(secret), HasSubstr(longest))));
}

TEST_F(TcgSecurity, ANameAloneEndsTheFirstUseAndMayFillItsField) {
    // 128 bytes fill the field and leave no room for a terminating zero, so the reader must limit
    // the length itself.
    const std::string name(128, 'N');
    EXPECT_EQ(Open()->SetMasterUserNameWithoutPassword(name), 1);
    EXPECT_EQ(Open()->GetMode(), 2);
    EXPECT_STREQ(Open()->GetMasterUserName(), name.c_str());
}

TEST_F(TcgSecurity, RefusesUnusableInputBeforeSendingAnything) {
    ExpectUnusableCredentialsRefused();
    ExpectRefusedUnsent({
        [](auto& ssd) { return ssd.SetMasterUserName(std::string(129, 'N'), "pw"); },
        [](auto& ssd) { return ssd.SetMasterUserNameWithoutPassword(std::string(129, 'N')); },
    });
}

// One row of the parameterised tests: prepare brings the drive into its starting state, and run
// makes the single change that is then disturbed at each step.
struct PasswordChange {
    const char* name;
    std::function<void(sim::TcgPortableDrive&)> prepare;
    Operation run;
};

class TcgPasswordChange : public TcgSecurity, public testing::WithParamInterface<PasswordChange> {
protected:
    // Makes the change once to learn its outcome and its length.
    void SetUp() override {
        GetParam().prepare(drive);
        before = tables;
        const auto ssd = Open();
        ASSERT_EQ(GetParam().run(*ssd), 1);
        after = tables;
        // Counts the requests since Open, that is, those of the change alone. The tests below use
        // this as the range of places for a fault.
        commands = drive.RequestCount();
    }

    int RunFromTheStart(const std::function<void()>& sabotage) {
        tables = before;
        // The object is opened before the fault is set, so step numbers count from the change
        // itself and the status read stays undisturbed.
        const auto ssd = Open();
        sabotage();
        const int result = GetParam().run(*ssd);
        // A fault that was not reached would otherwise hit the next round's Open.
        drive.ClearFaults();
        return result;
    }

    OpalTables before{""};
    OpalTables after{""};
    int commands = 0;
};

TEST_P(TcgPasswordChange, IsAllOrNothingAndSaysWhichWhenTheDriveRefusesAStep) {
    int failures = 0;
    // An exchange consists of two commands, one that sends the request and one that fetches the
    // reply, so there are half as many steps as commands.
    for (int step = 1; step <= commands / 2; ++step) {
        const int result = RunFromTheStart([&] { opal.RefuseExchange(step); });
        // The result must tell the truth: 1 goes with the finished change and 2 with the untouched
        // tables. A refusal after the commit may therefore still give 1.
        EXPECT_TRUE(tables == (result == 1 ? after : before)) << "step " << step << " gave " << result;
        failures += result == 2;
    }
    EXPECT_GE(failures, 4);  // at least the transaction's start, two writes and the commit
}

// When the answer to a commit is lost, the change is made but cannot be reported.
TEST_P(TcgPasswordChange, IsAllOrNothingWhenACommandOrItsAnswerIsLost) {
    for (const sim::Effect effect : {sim::Effect::kFail, sim::Effect::kLoseAnswer, sim::Effect::kGarbage}) {
        // Faults go by single commands here, not exchanges, because the sending and the fetching
        // can be lost separately.
        for (int nth = 1; nth <= commands; ++nth) {
            const int result = RunFromTheStart([&] { drive.Inject({.effect = effect, .nth = nth}); });
            // The finished state is accepted with either result, but the old state only together
            // with 2. A mixture of both states fails in any case.
            EXPECT_TRUE(tables == after || (result == 2 && tables == before))
                << "command " << nth << " gave " << result;
        }
    }
}

// The last argument uses the row's name as the test's suffix, so names must be unique and consist
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Operations, TcgPasswordChange,
    testing::Values(PasswordChange{"Set", [](auto&) {}, [](auto& ssd) { return ssd.SetPassword("new"); }},
                    PasswordChange{"Change", [](auto& drive) { drive.SetPassword("old"); },
                                   [](auto& ssd) { return ssd.ChangePassword("old", "new"); }},
                    PasswordChange{"Delete", [](auto& drive) { drive.SetPassword("old"); },
                                   [](auto& ssd) { return ssd.DeletePassword("old"); }},
                    PasswordChange{"Unlock", [](auto& drive) { drive.LockWith("old"); },
                                   [](auto& ssd) { return ssd.Unlock("old"); }},
                    PasswordChange{"FirstName", [](auto&) {},
                                   [](auto& ssd) { return ssd.SetMasterUserNameWithoutPassword("Ann"); }}),
    [](const auto& info) { return info.param.name; });

TEST_F(TcgSecurity, AbortsTheTransactionOfARefusedWrite) {
    const auto ssd = Open();
    opal.RefuseExchange(7);  // after the MSID's session, the start, the transaction and the first PIN
    EXPECT_EQ(ssd->SetPassword("pw"), 2);
    // One abort and no open session: the refused write must not leave the transaction or the
    // session behind for the next operation.
    EXPECT_EQ(Count(Request::Abort), 1);
    EXPECT_FALSE(opal.HasOpenSession());
    EXPECT_THAT(Logged(),
                testing::ContainsRegex("KivN07 Kiv_PortableWithTCG::SetPassword \\d+ Failed to set admin2, ret: 2"));
}

TEST_F(TcgSecurity, AMalformedReplyFailsTheOperation) {
    using namespace sim::tcg;
    const Operation setPassword = [](auto& ssd) { return ssd.SetPassword("pw"); };
    const Operation checkStatus = [](auto& ssd) { return ssd.CheckStatus(); };
    // Each row spoils one reply. F0 and F1 enclose a list, F2 and F3 a named value, and F9 ends
    // the data, after which the status list follows. Some rows have atoms that announce more bytes
    // than there are: D0 90 claims 144, and E2 FFFFFF claims over 16 million.
    const struct {
        const char* what;
        Request request;
        uint64_t object;
        const char* reply;
        Operation run;
    } cases[] = {
        {"no session numbers", Request::StartSession, kAnybody,
         "F8 A8 00000000000000FF A8 000000000000FF03 F0 F1 F9 F0000000F1", checkStatus},
        {"a CloseSession for a wrong password", Request::StartSession, kAdmin1,
         "F8 A8 00000000000000FF A8 000000000000FF06 F0 01 01 F1 F9 F0000000F1",
         [](auto& ssd) { return ssd.ValidatePassword("wrong"); }},
        {"no MSID", Request::Get, kPinMsid, "F0 F1 F9 F0000000F1", setPassword},
        {"an empty MSID", Request::Get, kPinMsid, "F0 F0 F2 03 A0 F3 F1 F1 F9 F0000000F1", setPassword},
        {"a number for an MSID", Request::Get, kPinMsid, "F0 F0 F2 03 82 4142 F3 F1 F1 F9 F0000000F1", setPassword},
        {"an atom past the payload", Request::Get, kDataStore, "F0 D0 90 0100 F1 F9 F0000000F1", checkStatus},
        {"a long atom past the buffer", Request::Get, kDataStore, "F0 E2 FFFFFF F1 F9 F0000000F1", checkStatus},
        {"a short record", Request::Get, kDataStore, "F0 A3 010001 F1 F9 F0000000F1", checkStatus},
        {"no status list", Request::Get, kDataStore, "F0 F1 F9 00 00 00", checkStatus},
        {"three bytes", Request::Get, kDataStore, "F0 F1 F9", checkStatus},
        {"a list for Enabled", Request::Get, kUser1, "F0 F0 F2 05 F0 F1 F3 F1 F1 F9 F0000000F1", checkStatus},
        {"an end of session for a write", Request::Set, kPinAdmin1, "FA", setPassword},
        {"a CloseSession for a commit", Request::Commit, 0,
         "F8 A8 00000000000000FF A8 000000000000FF06 F0 01 01 F1 F9 F0000000F1", setPassword},
        // The drive answers a transaction's token with its status, and 1 is an abort.
        {"an aborted commit", Request::Commit, 0, "FC 01", setPassword},
        {"a refused transaction", Request::StartTransaction, 0, "FB 01", setPassword},
    };
    const OpalTables before = tables;
    for (const auto& [what, request, object, reply, run] : cases) {
        opal.tamper = nullptr;
        tables = before;  // a commit whose answer is spoilt is made all the same
        const auto ssd = Open(true);
        // Set after Open, so the status read there still gets genuine replies, and the spoilt one
        // meets the operation under test.
        AnswerWith(request, object, reply);
        EXPECT_EQ(run(*ssd), 2) << what;
    }
}

// What a reply holds is read by where it stands: an atom of up to 8 bytes is an integer whatever its header's
// byte-string bit says, and the status is the one in the list that ends the reply, also when the atom before it has run
// into that list.
TEST_F(TcgSecurity, ReadsAnIntegerAndTheStatusByTheirPlaces) {
    // The life cycle 8, manufactured-inactive, as a byte string of one byte and as an integer of eight.
    for (const char* reply :
         {"F0 F0 F2 06 A1 08 F3 F1 F1 F9 F0000000F1", "F0 F0 F2 06 88 0000000000000008 F3 F1 F1 F9 F0000000F1"}) {
        SCOPED_TRACE(reply);
        drive.MakeFactoryFresh();
        AnswerWith(Request::Get, sim::tcg::kLockingSp, reply);
        EXPECT_EQ(Initialise(), 1);
        // Activation shows that both forms were read as 8. A value taken for anything else would
        // not have led to this step.
        EXPECT_TRUE(tables.lockingSpActive);
    }

    const auto ssd = Open();
    // The atom A2 claims two bytes and so swallows F0 00, the start of the status list. Read from
    // the end, the last five bytes F0 00 00 00 F1 still give the status 0, so the write counts as
    // successful.
    AnswerWith(Request::Set, sim::tcg::kPinAdmin1, "F0 A2 F0 00 00 00 F1");
    EXPECT_EQ(ssd->SetPassword("pw"), 1);
    opal.tamper = nullptr;
    // Confirms on the drive itself, with genuine replies, that the password was stored.
    EXPECT_EQ(Open()->ValidatePassword("pw"), 1);
}

TEST_F(TcgSecurity, AnUnreadableLifeCycleIsNotTakenForAnOwnedDrive) {
    drive.MakeFactoryFresh();
    // The reply has a successful status but no value. Taking the absence for an active drive would
    // skip the activation and report success.
    AnswerWith(Request::Get, sim::tcg::kLockingSp, "F0 F1 F9 F0000000F1");
    EXPECT_EQ(Initialise(), 2);
    EXPECT_THAT(Logged(), HasSubstr("Failed to get life cycle information"));
    EXPECT_FALSE(tables.lockingSpActive);
}

TEST_F(TcgSecurity, RevertsALockedDriveOnlyWithItsPsid) {
    drive.LockWith("forgotten");
    // A written sector makes it visible whether the revert has erased the user's data.
    ASSERT_TRUE(drive.sectors.Write(0, RandomBytes(512)));
    EXPECT_EQ(Open()->CheckPSID("WRONG"), 2);
    EXPECT_EQ(Open()->CheckPSID(OpalDevice::kPsid), 1);

    const auto ssd = Open();
    opal.exchanges.clear();
    EXPECT_EQ(ssd->Revert("WRONG"), 2);
    // With a wrong PSID both exchanges are attempts to start a session, so no revert request was
    // sent and the sector is still there.
    EXPECT_EQ(opal.exchanges.size(), 2u);
    EXPECT_EQ(Count(Request::StartSession), 2);
    EXPECT_EQ(drive.sectors.WrittenCount(), 1u);

    EXPECT_EQ(ssd->Revert(OpalDevice::kPsid), 1);
    EXPECT_EQ(drive.sectors.WrittenCount(), 0u);
    // Revert takes the drive back to its unowned state, so it has to be initialised again before
    // its status can be read.
    EXPECT_EQ(ssd->InitTCGDevice(), 1);
    EXPECT_EQ(Open()->GetMode(), 1);
}

}  // namespace
}  // namespace ostrivan::test
