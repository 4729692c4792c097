/*
 * Sends JSON requests to the portable-drive feature and checks the replies, the log and the
 * simulated drive behind them. A test connects a drive, starts the library and then asks through
 * the fixture's helpers, where `Do` boils a reply down to kDone or the manager's failure code.
 * Whom a request counts for comes from the session and user set on `service` or from a bound
 * asker, and those settings stay until changed. Time moves with the simulated clock, so limits of
 * a minute are tested without waiting.
 */
#include "common/access_list.h"
#include "common/log.h"
#include "common/owned.h"
#include "common/request_context.h"
#include "interfaces/feature/feature_ids.h"
#include "tests/features/portable/feature_fixture.h"
#include "tests/support/hidden_file.h"

namespace ostrivan::test {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

template <class Drive>
class EveryPortableDrive : public PortableFeatureTest {};
TYPED_TEST_SUITE(EveryPortableDrive, PortableDrives);

// One life of a drive, in which each step needs the state that the step before left. The mode goes
// from 1 by way of the name and the password to 3, to 4 on a power cycle, and ends at 2 once the
// password is gone.
TYPED_TEST(EveryPortableDrive, IsSetUpLockedUnlockedAndFreedOfItsPassword) {
    // The base class depends on the type parameter, so its kDone is not found by its bare name.
    constexpr int kDone = TestFixture::kDone;
    auto& drive = this->computer.template Add<TypeParam>();
    this->Start(L"Ombrel.dll");
    EXPECT_EQ(this->State()["Mode"], 1);
    EXPECT_EQ(this->Do(16, R"("name":"Ann")"), kDone);
    EXPECT_EQ(this->Do(4, R"("d":"secret-a")"), kDone);
    EXPECT_EQ(this->State()["Mode"], 3);

    // The power cycle is what locks the drive. Without it the drive stays in mode 3, and the
    // unlocking below is refused for the mode before any password is looked at.
    drive.PowerCycle();
    EXPECT_EQ(this->Do(5, R"("d":"secret-x")"), 7);
    EXPECT_EQ(this->State()["Mode"], 4);
    EXPECT_EQ(this->Do(5, R"("d":"secret-a")"), kDone);
    // The right password again, but the drive is open by now: 11 is the code for an operation that
    // the mode does not allow, while 7 is that for a wrong password.
    EXPECT_EQ(this->Do(5, R"("d":"secret-a")"), 11);

    EXPECT_EQ(this->Do(15, R"("d":"secret-x","e":"secret-y")"), 14);
    EXPECT_EQ(this->Do(15, R"("d":"secret-a","e":"secret-b")"), kDone);
    // The old password must fail before the new one is tried. This shows that the change replaced
    // it and did not add a second one.
    EXPECT_EQ(this->Do(24, R"("d":"secret-a")"), 7);
    EXPECT_EQ(this->Do(24, R"("d":"secret-b")"), kDone);
    EXPECT_EQ(this->Do(17, R"("name":"Bea","d":"secret-b")"), kDone);
    EXPECT_EQ(this->Do(6, R"("d":"secret-a")"), 7);
    EXPECT_EQ(this->Do(6, R"("d":"secret-b")"), kDone);

    // With no password left, a power cycle must not lock the drive: the mode is 2, not 4, and the
    // name survives.
    drive.PowerCycle();
    EXPECT_EQ(this->State()["Mode"], 2);
    EXPECT_EQ(this->State()["MasterUserName"], "Bea");
    EXPECT_THAT(this->Logged(), HasSubstr("Failed to unlock, ret: 7"));
    // Each password above begins with "secret-", right and wrong ones alike, so that this one
    // search covers them all.
    EXPECT_THAT(this->Logged(), Not(HasSubstr("secret-")));
}

class PortableRequests : public PortableFeatureTest {
protected:
    // The drive is there before the library starts. The computer keeps it, and a test may go on
    // changing it through the reference, since its state is read anew for a request.
    sim::TcgPortableDrive& Connect(const sim::DriveSetup& setup = {}) {
        auto& drive = computer.Add<sim::TcgPortableDrive>(setup);
        Start(L"Ombrel.dll");
        return drive;
    }

    // Tells whether the arbiter still counts the feature as running. A request that ends must have
    // given this up, whether it was answered or not.
    bool IsBusy() { return service.Arbiter().IsBusy(features::kPortable.guid); }
};

TEST_F(PortableRequests, GivesTheStateAndRepeatsTheLastReply) {
    auto& drive = Connect();
    drive.SetName("owner");
    drive.LockWith("word");
    // Nothing has been answered yet, so there is no reply to repeat and the text is empty.
    EXPECT_EQ(AskText(R"({"CMD_TYPE":1})"), "");

    // Compared as text and not as parsed JSON, so the order of the members and the closing line
    // break count too.
    const std::string state = R"({"DETAIL":255,"ERROR":1,"RESP_TYPE":2,"Result":{"FPSupport":false,)"
                              R"("ImageVersion":256,"IsImageValid":true,"MasterUserName":"owner","Mode":4}})"
                              "\n";
    // A number other than 0 is taken as true for "useIndex".
    EXPECT_EQ(AskText(R"({"CMD_TYPE":2,"useIndex":5,"diskIndex":0})"), state);
    // The stored text comes back as it was: RESP_TYPE is still 2, the command first answered, and
    // not 1.
    EXPECT_EQ(AskText(R"({"CMD_TYPE":1})"), state);
    EXPECT_FALSE(IsBusy());
}

// The last reply may name the drive's owner: another user gets only what that user was answered, also from the same
// Windows session (as one program started as another user is), and a user whose clients have all gone has none left.
TEST_F(PortableRequests, RepeatsOnlyTheAskingUsersOwnLastReply) {
    const UserKey alice = UserOfSid(L"S-1-5-21-7000-1001");
    const UserKey bob = UserOfSid(L"S-1-5-21-7000-1002");
    ASSERT_TRUE(alice.IsKnown() && bob.IsKnown() && alice != bob);
    // Declared after the two keys, which it holds by reference, so it runs while they still exist,
    // also when an ASSERT leaves the test early.
    const ScopeExit present([&] {
        for (const UserKey& user : {alice, bob}) service.SetPresence(user, 1);
    });
    // Both settings outlast the call, so a request made after it is still in the name of that
    // session and user.
    const auto repeated = [&](int64_t session, const UserKey& user) {
        service.requestSession = session;
        service.requestUser = user;
        return AskText(R"({"CMD_TYPE":1})");
    };
    Connect().SetName("owner");
    service.requestSession = 1;
    service.requestUser = alice;
    const std::string state = AskText(R"({"CMD_TYPE":2,"useIndex":5,"diskIndex":0})");
    ASSERT_THAT(state, HasSubstr("owner"));
    // Bob is refused in either session and Alice is served in both, which shows that the user
    // alone decides and the session does not.
    EXPECT_EQ(repeated(2, bob), "");
    EXPECT_EQ(repeated(1, bob), "") << "another user in the same session";
    EXPECT_EQ(repeated(1, alice), state);
    EXPECT_EQ(repeated(2, alice), state) << "the same user in another session";

    service.SetPresence(alice, 0);  // her last client has gone
    EXPECT_EQ(repeated(1, alice), "");
    // Her return must not bring the old reply back: it was dropped when her presence fell to 0,
    // not just hidden while she was away.
    service.SetPresence(alice, 2);  // and she is back
    EXPECT_EQ(repeated(1, alice), "");
    EXPECT_EQ(repeated(1, bob), "");
}

// From a host that does not say whose a client is, the last reply is the client's own; since the service never learns
// that such a client has gone, it keeps those of the 64 clients that asked last.
TEST_F(PortableRequests, RepeatsAClientsOwnLastReplyWhereTheHostNamesNoUser) {
    sendsOfItsOwnAccord = true;  // replies to clients that the fixture has no inbox for
    // Binds the request to the given client by hand, since AskText has no way to name one.
    const auto repeatedFor = [&](uint32_t origin) {
        const BindRequest asked(service.Asker(origin));
        feature->ProcessCmd(R"({"CMD_TYPE":1})");
        return replies.NextText();
    };
    Connect().SetName("owner");
    service.requestSession = 1;
    const std::string state = AskText(R"({"CMD_TYPE":2,"useIndex":5,"diskIndex":0})");
    ASSERT_THAT(state, HasSubstr("owner"));
    EXPECT_EQ(repeatedFor(1000), "") << "another client of the same session";
    // Client 1000 and the 62 from 1001 to 1062 make 63, and the client that got the state is the
    // 64th, so its reply is just kept. A client counts by asking, even when it gets nothing.
    for (uint32_t origin = 1001; origin < 1063; ++origin) ASSERT_EQ(repeatedFor(origin), "");
    EXPECT_EQ(repeatedFor(kAsker), state) << "one of the 64 that asked last";
    // The check above made kAsker the latest to ask. It now takes 64 others, 2000 to 2063, to push
    // it out; 63 would not do.
    for (uint32_t origin = 2000; origin < 2064; ++origin) ASSERT_EQ(repeatedFor(origin), "");
    EXPECT_EQ(repeatedFor(kAsker), "") << "64 others have asked since";
}

TEST_F(PortableRequests, EnrolsNamesAndRemovesAFingerprint) {
    auto& drive = Connect({.model = "Velmora Portable SSD R45 BioKey"});
    // Enrolment is allowed in mode 3 only, so the drive needs a password first.
    drive.SetPassword("word");
    drive.reader.afterEnroll = {4};
    EXPECT_EQ(Do(7, R"("fpIndex":2)"), kDone);
    // This poll does more than report: on seeing the enrolment finished, it gives slot 2 the name
    // that the next lines find.
    EXPECT_EQ(Ask(Request(8)), Parsed(R"({"DETAIL":255,"ERROR":1,"RESP_TYPE":8,"fpState":3})"));
    EXPECT_EQ(State()["FPSupport"], true);
    EXPECT_EQ(State()["Fingerprints"].size(), 4u);
    EXPECT_EQ(State()["Fingerprints"][2], Parsed(R"({"Enabled":true,"Name":"Fingerprint 2"})"));

    EXPECT_EQ(Do(21, R"("fpIndex":2,"name":"thumb")"), kDone);
    EXPECT_EQ(State()["Fingerprints"][2]["Name"], "thumb");
    EXPECT_EQ(Do(7, R"("fpIndex":0)"), kDone);
    EXPECT_EQ(Do(9), kDone);
    // 127 stands for all slots at once and is not the number of one.
    EXPECT_EQ(Do(10, R"("fpIndex":127)"), kDone);
    EXPECT_THAT(drive.reader.prints, testing::Each(false));
}

TEST_F(PortableRequests, RevertsALockedDrive) {
    auto& drive = Connect();
    drive.LockWith("forgotten");
    // The wrong PSID must leave the drive as it was, so that the right one can still revert it.
    EXPECT_EQ(Do(23, R"("psid":"WRONG")"), 17);
    EXPECT_EQ(Do(23, R"("psid":")" + drive.opal.psid + '"'), kDone);
    EXPECT_EQ(State()["Mode"], 1);
}

// A client that tries a wrong password again and again has each line of a try written once, and the count of the others
// a minute on; the user's other lines of the minute are written all the same.
TEST_F(PortableRequests, AWrongPasswordTriedAgainAndAgainIsLoggedOnceAMinuteWithItsCount) {
    Connect().LockWith("word");
    service.requestSession = 1;
    service.requestUser = UserOfSid(L"S-1-5-21-7000-1101");
    constexpr int kTries = 301;
    // An ASSERT, so that one odd reply ends the test rather than failing up to 301 times.
    for (int i = 0; i < kTries; ++i) ASSERT_EQ(Do(5, R"("d":"PwWrongGuess01")"), 7);
    // The drive library's lines of a try and the feature's.
    for (const char* line :
         {"TCG status has error: 1", "Failed to begin the session, ret: 2", "Failed to unlock, ret: 7"}) {
        EXPECT_EQ(TimesLogged(line), 1u) << line;
    }
    {
        // Bound to the same user, to show that only the repeated lines are held back. The scope
        // ends the binding before the clock moves, so the line a minute on is not the user's.
        const BindRequest asked(service.Asker(kAsker));
        LOG_INFO(L"the user's next line");
    }
    EXPECT_EQ(TimesLogged("the user's next line"), 1u);

    computer.clock.Advance(std::chrono::minutes(1));
    LOG_INFO(L"a minute on");
    // Of 301 lines the first was written at once. The second writing stands for one more and
    // counts the other 299: 1 + 1 + 299 = 301.
    EXPECT_EQ(TimesLogged("Failed to begin the session, ret: 2 (and 299 more like it since the last)"), 1u);
    EXPECT_EQ(TimesLogged("Failed to unlock, ret: 7 (and 299 more like it since the last)"), 1u);
}

TEST_F(PortableRequests, BadParametersGetTheirErrorAndReachNoDrive) {
    auto& drive = Connect();
    // ERROR 3 is for parameters that do not fit, with 255 for no further detail. ERROR 4 comes
    // with the manager's own code: 2 for an index without a disk, 3 for an unknown path.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"CMD_TYPE":5,"useIndex":true,"d":[]})", R"({"DETAIL":255,"ERROR":3,"RESP_TYPE":5})"},
        {R"({"CMD_TYPE":2,"useIndex":true,"diskIndex":-1})", R"({"DETAIL":255,"ERROR":3,"RESP_TYPE":2})"},
        {R"({"CMD_TYPE":16,"useIndex":true,"usePassword":"no"})", R"({"DETAIL":255,"ERROR":3,"RESP_TYPE":16})"},
        {R"({"CMD_TYPE":8,"useIndex":true,"diskIndex":9})", R"({"DETAIL":2,"ERROR":4,"RESP_TYPE":8})"},
        {R"({"CMD_TYPE":2,"devPath":"unknown"})", R"({"DETAIL":3,"ERROR":4,"RESP_TYPE":2})"},
    };
    for (const auto& [request, reply] : cases) EXPECT_EQ(Ask(request), Parsed(reply)) << request;
    EXPECT_EQ(drive.RequestCount(), 0);
}

TEST_F(PortableRequests, WhatIsNoRequestOrIsRefusedByTheArbiterGetsNoReplyAndWhatCannotBeReadAnError) {
    auto& drive = Connect();
    for (const char* text : {R"({"CMD_TYPE":3})", R"({"CMD_TYPE":18})", R"({"CMD_TYPE":"2"})", "[]", R"({"d":"secret)",
                             R"({"CMD_TYPE":11,"devpath":[]})"}) {
        EXPECT_EQ(Send(text), 1);
        EXPECT_FALSE(IsBusy()) << text;
    }
    EXPECT_THAT(replies.TakeAll(), testing::Each(std::string(R"({"DETAIL":255,"ERROR":3,"RESP_TYPE":0})"
                                                             "\n")))
        << "the three texts that cannot be read";
    // Sent again and again, also with another number each time, it is logged once a minute.
    for (int type = 1000; type < 1100; ++type) EXPECT_EQ(Send(R"({"CMD_TYPE":)" + std::to_string(type) + "}"), 1);
    const std::string unexpected = "Unexpected command type: ", logged = Logged();
    // Needed for the next check as well: two searches that both found nothing would be equal too.
    EXPECT_THAT(logged, HasSubstr(unexpected + "3\n"));
    EXPECT_EQ(logged.find(unexpected), logged.rfind(unexpected)) << "written once";
    EXPECT_THAT(Logged(), Not(testing::AnyOf(HasSubstr("type: 18"), HasSubstr("secret"))));

    // Without leave to start, the request ends before the drive is asked. Without leave to
    // complete, its reply is held back. The replies were emptied above, so the last check sees
    // these two requests only.
    service.Arbiter().allowsStart = false;
    Send(Request(2));
    EXPECT_EQ(drive.RequestCount(), 0);
    service.Arbiter().allowsStart = true;
    service.Arbiter().allowsCompletion = false;
    Send(Request(2));
    EXPECT_THAT(replies.TakeAll(), IsEmpty());
}

TEST_F(PortableRequests, AnswersWithAnErrorWithoutTheManager) {
    // Hidden before Connect starts the library, so that the manager cannot be loaded from the
    // outset. The client still gets a reply, with 255 since there is no manager to give a code.
    const HiddenFile hidden(L"Fennick.dll");
    Connect();
    EXPECT_EQ(Ask(Request(2)), Parsed(R"({"DETAIL":255,"ERROR":4,"RESP_TYPE":2})"));
    EXPECT_THAT(Logged(), HasSubstr("Failed to load PSSD manager"));
}

}  // namespace
}  // namespace ostrivan::test
