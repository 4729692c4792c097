#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <future>
#include <map>

#include "common/scan_lock.h"
#include "common/sizes.h"
#include "common/text.h"
#include "interfaces/feature/feature.h"
#include "interfaces/outside/service_pipe.h"
#include "interfaces/service/feature_manager.h"
#include "log/logger/line_budget.h"
#include "sim/ata/sata_drive.h"
#include "sim/services.h"
#include "sim/sessions.h"
#include "sim/system_info.h"
#include "tests/service/running_service/running_service.h"

namespace ostrivan {
namespace {

using features::kBenchmark;
using features::kDashboard;
using testing::HasSubstr;
using testing::Not;
using Routing = test::RunningService;

// The UI manager's host, without the pipes: keeps the texts for the user interface.
struct Recorder : IUIHost {
    void OnInitDone(int) override {}
    void OnMessage(const char*, const char* text) override {
        const std::lock_guard lock(mutex);
        texts.emplace_back(text);
    }
    void OnReply(const char*, const char*, const char*) override {}
    void OnMessageFor(const char* guid, const char* text, uint32_t) override {
        EXPECT_TRUE(givesOrigins) << text;
        OnMessage(guid, text);
    }
    void OnReplyFor(const char* command, const char*, uint32_t) override { EXPECT_TRUE(givesOrigins) << command; }
    bool Has(size_t count) {
        const std::lock_guard lock(mutex);
        return texts.size() == count;
    }
    std::atomic<bool> givesOrigins = true;  // else it is called only through the slots before OnMessageFor
    std::mutex mutex;
    std::vector<std::string> texts;
};

// The reply to registering that client under that name for the dashboard's messages; once it is registered, the host
// has seen it serve its pipe, so that the test may pause it.
std::string SubscribeToTheDashboard(test::UiClient& client, const std::string& name) {
    std::string reply = client.Call(
        "registerFeatCB",
        Format(R"({"params":{"uiMsgServerName":"%s","featMsgCallbacks":["%s"]}})", name.c_str(), kDashboard.guid));
    if (reply.empty()) client.AwaitServingSeen();
    return reply;
}

// A feature's request from that client, as the interface sends it; the reply to the call.
std::string PushFor(const test::UiClient& client, const features::Feature& feature, const std::string& text) {
    Json::Value members;
    members["params"]["GUID"] = feature.guid;
    members["params"]["msg"] = text;
    return client.Call("featCMD", WriteJson(members));
}

TEST_F(Routing, EachFeatureGetsItsRequestsInOrderAndAnUnknownGuidAnEmptyText) {
    Start();
    for (int i = 0; i < 200; ++i) ui.Push(i % 2 ? kDashboard.guid : kBenchmark.guid, std::to_string(i));
    for (int i = 0; i < 200; ++i) ASSERT_EQ(ui.Next(i % 2 ? kDashboard.guid : kBenchmark.guid), std::to_string(i));

    const std::string lowerCase = ToLower(kDashboard.guid);
    EXPECT_EQ(Ask({"", lowerCase.c_str()}, "x"), "");
    EXPECT_EQ(Ask(features::kFeedback, "x"), "");
    EXPECT_EQ(Ask(kDashboard, std::string(20'000, 'x') + "é"), std::string(20'000, 'x') + "é");
}

TEST_F(Routing, AFeatureThatBlocksOrThrowsHoldsUpNoOther) {
    Start();
    EXPECT_EQ(Ask(kBenchmark, "block"), "blocking");
    ui.Push(kDashboard.guid, "throw");
    EXPECT_EQ(Ask(kDashboard, "alive"), "alive");
    Refresh();

    ReleaseProbes();
    EXPECT_EQ(ui.Next(kBenchmark.guid), "block");
    EXPECT_THAT(Logged(), HasSubstr("thrown by the probe"));
}

TEST_F(Routing, AMessageUnderTheSenderIdGoesToItsAddresseeAndNeverToTheUser) {
    Start();
    Ask(features::kOptimization, "subscribe");
    Ask(features::kPsidRevert, "subscribe");
    ui.Push(kDashboard.guid, Format(R"(send {"to":"%s","param":{"PO_CMD_TYPE":16}})", features::kOptimization.guid));
    EXPECT_EQ(ui.Next(features::kOptimization.guid), "{\"PO_CMD_TYPE\":16}\n");

    // An index that names no one disk is not relayed, nor cut to one that does.
    ui.Push(features::kPsidRevert.guid,
            Format(R"(send {"to":"%s","cmd":"RequestToDownload_SArea","PR_DISK_INDEX":256,"PR_PSID":"SECRET"})",
                   kServiceSenderId));
    // The revert waits for an answer also when the image cannot be had.
    ui.Push(features::kPsidRevert.guid,
            Format(R"(send {"to":"%s","cmd":"RequestToDownload_SArea","PR_DISK_INDEX":0,"PR_PSID":"SECRET"})",
                   kServiceSenderId));
    EXPECT_EQ(ui.Next(features::kPsidRevert.guid),
              R"({"IMAGE_DIR":"","IMAGE_PATH":"","PR_CMD_TYPE":3,"PR_DISK_INDEX":0,"PR_PSID":"SECRET","REQ_RESULT":2})"
              "\n");
    host.reset();
    while (ui.Waiting() != 0) EXPECT_THAT(ui.Next(kServiceSenderId), Not(HasSubstr("SECRET")));
    EXPECT_THAT(Logged(), Not(HasSubstr("SECRET")));
    EXPECT_THAT(Logged(), HasSubstr("A request for a shadow image names no disk"));
}

TEST_F(Routing, ThePortableFeatureHearsOfDisksThatComeAndGo) {
    auto& drive = computer.Add<sim::SataDrive>();
    drive.Unplug();
    Start();
    Ask(features::kPortable, "subscribe");
    const auto expectNotice = [&](int type) {
        const Json::Value notice = ParseJson(ui.Next(features::kPortable.guid)).value();
        EXPECT_EQ(notice["CMD_TYPE"], type);
        EXPECT_EQ(notice["devpath"], WideToUtf8(drive.InterfacePath()));
    };
    drive.Plug();
    expectNotice(11);
    drive.Unplug();
    expectNotice(12);
}

TEST_F(Routing, OnlyRegisteredClientsGetMessagesAndOneThatHasGoneBlocksNothing) {
    Start();
    test::UiClient listener("Listener");
    {
        test::UiClient gone("Gone");
        EXPECT_EQ(SubscribeToTheDashboard(gone, "Gone"), "");
    }
    EXPECT_EQ(SubscribeToTheDashboard(ui, "Listener"), R"({"error":"bad client name"})"
                                                       "\n");
    EXPECT_EQ(SubscribeToTheDashboard(listener, "Listener"), "");
    Ask(kBenchmark, "not for the listener");
    Ask(kDashboard, "for both");
    EXPECT_EQ(listener.Next(kDashboard.guid), "for both");

    listener.Call("unregisterName", R"({"params":{"uiMsgServerName":"Listener"}})");
    Ask(kDashboard, "after leaving");
    host.reset();
    EXPECT_EQ(listener.Waiting(), 0u);
}

TEST_F(Routing, AFeaturesRepliesGoToTheClientsOfTheUserThatAskedIt) {
    Start();
    test::UiClient other("Other");
    test::UiClient stranger("Stranger");
    EXPECT_EQ(Ask(kDashboard, "block"), "blocking");
    // Asked while the interface's own reply is still to come, which it must get all the same.
    other.Push(kDashboard.guid, "for the other");
    ReleaseProbes();
    EXPECT_EQ(ui.Next(kDashboard.guid), "block");
    EXPECT_EQ(ui.Next(kDashboard.guid), "for the other");
    EXPECT_EQ(other.Next(kDashboard.guid), "block");
    EXPECT_EQ(other.Next(kDashboard.guid), "for the other");
    // One that never asked the feature hears nothing of it.
    stranger.Register();
    EXPECT_EQ(Ask(kDashboard, "again"), "again");
    EXPECT_EQ(other.Next(kDashboard.guid), "again");
    EXPECT_EQ(stranger.Waiting(), 0u);
}

// Two users' interfaces in this one process: the host takes a client for the user in place when it first hears of it.
class RoutingBetweenUsers : public Routing {
protected:
    void Start(bool awaitStartUp = true) {
        host.emplace([this](DWORD) { return UserOfSid(user.load()); });
        if (awaitStartUp) {
            ASSERT_TRUE(host->AwaitStartUp());
        }
        ui.Register();
        Subscribe(mine, "Mine");
        user = kTheirs;
        Subscribe(theirs, "Theirs");
    }

    static void Subscribe(test::UiClient& client, const std::string& name) {
        ASSERT_EQ(SubscribeToTheDashboard(client, name), "");
    }

    // Each asks anew, and takes the answer as the next message of the feature: nothing of the other user's came
    // between.
    void ExpectNothingMoreOfTheOther() {
        EXPECT_EQ(Ask(kDashboard, "ours again"), "ours again");
        EXPECT_EQ(mine.Next(kDashboard.guid), "ours again");
        theirs.Push(kDashboard.guid, "theirs again");
        EXPECT_EQ(theirs.Next(kDashboard.guid), "theirs again");
    }

    static constexpr wchar_t kOurs[] = L"S-1-5-21-7000-1001";
    static constexpr wchar_t kTheirs[] = L"S-1-5-21-7000-1002";
    std::atomic<const wchar_t*> user = kOurs;
    test::UiClient mine{"Mine"};      // our user's, registered for the feature
    test::UiClient theirs{"Theirs"};  // the other user's, registered too
};

TEST_F(RoutingBetweenUsers, AReplyGoesToTheUserThatAskedThoughAnotherAskedSince) {
    Start();
    EXPECT_EQ(Ask(kDashboard, "block"), "blocking");
    EXPECT_EQ(mine.Next(kDashboard.guid), "blocking");
    theirs.Push(kDashboard.guid, "theirs");
    ReleaseProbes();
    EXPECT_EQ(ui.Next(kDashboard.guid), "block");
    EXPECT_EQ(mine.Next(kDashboard.guid), "block");
    EXPECT_EQ(theirs.Next(kDashboard.guid), "theirs");
    ExpectNothingMoreOfTheOther();
}

TEST_F(RoutingBetweenUsers, WhatAFeatureSendsLaterForARequestGoesToTheUserThatAskedIt) {
    Start();
    ui.Push(kDashboard.guid, "later ours");
    theirs.Push(kDashboard.guid, "later theirs");
    // Both requests have been taken: the feature answers in order.
    EXPECT_EQ(Ask(kDashboard, "taken"), "taken");
    EXPECT_EQ(mine.Next(kDashboard.guid), "taken");
    ReleaseProbes();
    EXPECT_EQ(ui.Next(kDashboard.guid), "ours");
    EXPECT_EQ(mine.Next(kDashboard.guid), "ours");
    EXPECT_EQ(theirs.Next(kDashboard.guid), "theirs");
    ExpectNothingMoreOfTheOther();
}

// The dashboard asks the optimization on our behalf, after their user has asked the optimization.
TEST_F(RoutingBetweenUsers, WhatAFeatureAnswersAnotherForARequestGoesToTheUserThatAskedIt) {
    Start();
    theirs.Push(features::kOptimization.guid, "block");
    EXPECT_EQ(theirs.Next(features::kOptimization.guid), "blocking");
    ui.Push(kDashboard.guid, Format(R"(send {"to":"%s","param":{"PO_CMD_TYPE":16}})", features::kOptimization.guid));
    ReleaseProbes();
    EXPECT_EQ(ui.Next(features::kOptimization.guid), "{\"PO_CMD_TYPE\":16}\n");
    EXPECT_EQ(theirs.Next(features::kOptimization.guid), "block");
    theirs.Push(features::kOptimization.guid, "theirs again");
    EXPECT_EQ(theirs.Next(features::kOptimization.guid), "theirs again");
}

// Users of one Windows session, as a program started as another account on a user's desktop is: a feature knows each
// request's user as the host does, from the token of the process that asked.
TEST_F(RoutingBetweenUsers, AFeatureKnowsTheUserThatAskedWhateverTheSession) {
    Start();
    user = kOurs;
    EXPECT_EQ(Ask(kDashboard, "user"), WideToUtf8(kOurs));
    EXPECT_EQ(mine.Next(kDashboard.guid), WideToUtf8(kOurs));
    user = kTheirs;
    theirs.Push(kDashboard.guid, "user");
    EXPECT_EQ(theirs.Next(kDashboard.guid), WideToUtf8(kTheirs));
    ExpectNothingMoreOfTheOther();
}

// The host hands over the key that it has for the client's user; one that is no user is none.
TEST_F(RoutingBetweenUsers, AKeyThatIsNoUserIsNoUser) {
    Start();
    user = L"not a SID";
    EXPECT_EQ(Ask(kDashboard, "user"), "none");
    user = kOurs;
    EXPECT_EQ(Ask(kDashboard, "user"), WideToUtf8(kOurs));
}

TEST_F(RoutingBetweenUsers, WhatEachAskedDuringTheStartUpIsAnsweredToThem) {
    {
        const ScanLock lock;
        Start(/*awaitStartUp=*/false);
        user = kOurs;
        ui.Push(kDashboard.guid, "early ours");
        user = kTheirs;
        theirs.Push(kDashboard.guid, "early theirs");
    }
    EXPECT_EQ(ui.Next(kDashboard.guid), "early ours");
    EXPECT_EQ(mine.Next(kDashboard.guid), "early ours");
    EXPECT_EQ(theirs.Next(kDashboard.guid), "early theirs");
    ExpectNothingMoreOfTheOther();
}

// A reply that waited for the start-up goes to the client that asked, as its user's: not to whoever has taken the name
// of one that has gone since.
TEST_F(RoutingBetweenUsers, ALateReplyGoesToTheAskerAndNotToANewcomerUnderTheNameOfOneThatHasGone) {
    computer.Component<sim::Services>().Install(L"Winmgmt", {});
    auto& system = sim::SystemInfoOf(computer);
    system.available = false;
    const Event failNow;
    system.whileMaking = [&] { WaitForSingleObject(failNow.get(), INFINITE); };
    Start(/*awaitStartUp=*/false);
    user = kOurs;
    {
        // Its pipe goes with it.
        const test::UiClient gone("Shared");
        ASSERT_EQ(gone.Call("startWMI"), "");
        ASSERT_EQ(mine.Call("startWMI"), "");
        ASSERT_EQ(gone.Call("unregisterName", R"({"params":{"uiMsgServerName":"Shared"}})"), "");
    }
    user = kTheirs;
    test::UiClient newcomer("Shared");
    newcomer.Register();
    // Asked after the others, so that it ends the start-up's answers: what comes before it has been sent.
    ASSERT_EQ(theirs.Call("refresh"), "");
    failNow.Set();
    ASSERT_FALSE(host->AwaitStartUp());

    EXPECT_EQ(mine.NextEvent("startWMI")["reply"]["error"], "failed");
    for (test::UiClient* client : {&mine, &newcomer}) EXPECT_EQ(client->NextEvent("refreshDone")["success"], false);
    EXPECT_EQ(newcomer.Waiting(), 0u);
    EXPECT_EQ(mine.Waiting(), 0u);
}

// Another user's clients come, ask and go, as many as the host remembers.
void AskAsManyAsAreRemembered() {
    for (size_t i = 0; i < standins::ClientPipes::kMostOrigins; ++i) {
        const std::string name = "Asker" + std::to_string(i);
        const test::UiClient asker(name);
        asker.Push(kBenchmark.guid, "x");
        ASSERT_EQ(asker.Call("unregisterName", Format(R"({"params":{"uiMsgServerName":"%s"}})", name.c_str())), "");
    }
}

// A client that has gone and not asked since so many others did is forgotten: what its request brings later goes to
// no one. One that is still there keeps getting it, however many come and go meanwhile.
TEST_F(RoutingBetweenUsers, WhatComesLaterGoesToNoOneOnlyOnceItsClientHasGoneAndIsForgotten) {
    Start();
    user = kOurs;
    const test::UiClient gone("Gone");
    gone.Push(kDashboard.guid, "later gone");
    ASSERT_EQ(gone.Call("unregisterName", R"({"params":{"uiMsgServerName":"Gone"}})"), "");
    ui.Push(kDashboard.guid, "later ours");
    user = kTheirs;
    AskAsManyAsAreRemembered();
    ReleaseProbes();
    EXPECT_EQ(ui.Next(kDashboard.guid), "ours");
    EXPECT_EQ(mine.Next(kDashboard.guid), "ours");
    ExpectNothingMoreOfTheOther();
    EXPECT_EQ(gone.Waiting(), 0u);
}

// The dashboard asks the service for a shadow image on our behalf, after their user has asked the revert, which gets
// the image's answer.
TEST_F(RoutingBetweenUsers, WhatTheServiceAsksAFeatureForARequestGoesToTheUserThatAskedIt) {
    Start();
    theirs.Push(features::kPsidRevert.guid, "block");
    EXPECT_EQ(theirs.Next(features::kPsidRevert.guid), "blocking");
    ui.Push(kDashboard.guid,
            Format(R"(send {"to":"%s","cmd":"RequestToDownload_SArea","PR_DISK_INDEX":0,"PR_PSID":"SECRET"})",
                   kServiceSenderId));
    ReleaseProbes();
    EXPECT_THAT(ui.Next(features::kPsidRevert.guid), HasSubstr(R"("PR_CMD_TYPE":3)"));
    EXPECT_EQ(theirs.Next(features::kPsidRevert.guid), "block");
    theirs.Push(features::kPsidRevert.guid, "theirs again");
    EXPECT_EQ(theirs.Next(features::kPsidRevert.guid), "theirs again");
}

// Sixty-kB messages for an interface that has just taken one, and so counts as taking them: still only so many wait.
// And it hears of the loss once, not once for each message lost: the notices pass the bound, so one for each would
// pile up in place of what was dropped.
TEST_F(RoutingBetweenUsers, WhatWaitsForAClientIsBoundInBytesEvenWhileItTakesMessagesAndItHearsOnceOfTheRest) {
    Start();
    ASSERT_EQ(Ask(kDashboard, "taken"), "taken");
    constexpr size_t kSize = 60 * 1024;
    constexpr size_t kFits = standins::ClientPipes::kMostWaitingBytes / kSize;
    ui.Pause();
    ui.Push(kDashboard.guid, Format("flood %zu %zu", 3 * kFits, kSize));
    ASSERT_TRUE(test::Eventually([&] { return Contains(Logged(), "Dropping messages for OstUI"); }));
    // The feature runs one request at a time, and the flood has begun: once the other user's request is answered, the
    // flood is over.
    theirs.Push(kDashboard.guid, "after the flood");
    ASSERT_EQ(theirs.Next(kDashboard.guid), "after the flood");
    ui.Resume();
    // Small enough to find room beside the flood's messages that fill the rest.
    ui.Push(kDashboard.guid, "last");
    size_t taken = 0;
    while (ui.Next(kDashboard.guid) != "last") ++taken;
    EXPECT_LT(taken, 3 * kFits);
    EXPECT_EQ(ui.EventsWaiting("messagesDropped"), 1u);
}

// The texts of the limits for messages of more than 4 MiB.
constexpr char kLongLimit[] =
    "a message of more than 4 MiB waits alone, of at most 32 MiB, 64 MiB of them for one user's clients and 256 MiB "
    "for all";
constexpr char kUnreadLimit[] =
    "a client that takes a message's connection reads it whole within 10 seconds and a millisecond more for each 4 "
    "KiB";
constexpr char kUntakenLimit[] =
    "a client that did not take its last message of more than 4 MiB gets another only while 32 MiB more are left for "
    "its user's other clients";

size_t Times(const std::string& log, const std::string& line) {
    size_t count = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
    return count;
}

// The probe's request for `count` messages of `size` bytes, each its number, of one digit, and padding.
std::string FloodOf(int count, size_t size) {
    return Format("flood %d %zu", count, size - 1);
}

// Clients that take nothing while it lives.
class Paused {
public:
    explicit Paused(std::vector<test::UiClient*> clients) : clients_(std::move(clients)) {
        for (test::UiClient* client : clients_) client->Pause();
    }
    ~Paused() {
        for (test::UiClient* client : clients_) client->Resume();
    }

private:
    std::vector<test::UiClient*> clients_;
};

// The asker's flood of `count` messages of `size` bytes, once the host has logged that it refused `refusals` clients:
// what waits for clients that take nothing then stands as the flood left it. Each flood has a minute of the log of its
// own, so that what the floods before it logged holds back none of the refusals that it waits for.
void Flood(sim::TestClock& clock, const test::UiClient& asker, int count, size_t size, size_t refusals,
           const std::function<std::string()>& logged) {
    constexpr char kRefused[] = "Dropping messages for ";
    clock.Advance(logger::LineBudget::kInterval);
    const size_t before = Times(logged(), kRefused);
    asker.Push(kDashboard.guid, FloodOf(count, size));
    ASSERT_TRUE(test::Eventually([&] { return Times(logged(), kRefused) >= before + refusals; }));
}

// Their user's clients that leave long replies waiting fill their user's room for them, not ours: meanwhile our long
// reply reaches both of our clients.
TEST_F(RoutingBetweenUsers, WhatOneUsersClientsLeaveWaitingCostsNoOtherUserALongReply) {
    Start();
    test::UiClient second("Second");
    Subscribe(second, "Second");
    {
        const Paused paused({&theirs, &second});
        // Of two replies, the first holds 60 MiB of their user's 64, and the second finds no room.
        Flood(computer.clock, theirs, 2, 30 * kMiB, 2, [&] { return Logged(); });
        user = kOurs;
        ui.Push(kDashboard.guid, FloodOf(1, 30 * kMiB));
        EXPECT_EQ(ui.Next(kDashboard.guid).size(), 30 * kMiB);
        EXPECT_EQ(mine.Next(kDashboard.guid).size(), 30 * kMiB);
    }
    for (test::UiClient* client : {&theirs, &second}) {
        EXPECT_EQ(client->Next(kDashboard.guid).size(), 30 * kMiB);
        EXPECT_EQ(client->NextEvent("messagesDropped")["limit"], kLongLimit);
    }
}

// The longest message that the service may send reaches a client that takes its messages, however long the computer
// takes to carry it; one that cannot wait is never lost unsaid: the client hears which limit it passed.
TEST_F(Routing, TheLongestMessageReachesItsClientAndOneThatDoesNotFitIsToldOf) {
    Start();
    // {"GUID":"<guid>","msg":"<text>"} and a line feed.
    const size_t envelope = std::string(R"({"GUID":"","msg":""})").size() + std::strlen(kDashboard.guid) + 1;
    const size_t longest = kLongestClientMessage - envelope;  // the probe's "1" and its padding
    ui.Push(kDashboard.guid, Format("flood 1 %zu", longest - 1));
    EXPECT_EQ(ui.Next(kDashboard.guid).size(), longest);

    ui.Push(kDashboard.guid, Format("flood 1 %zu", longest));
    const Json::Value notice = ui.NextEvent("messagesDropped");
    EXPECT_EQ(notice["GUID"], kDashboard.guid);
    EXPECT_EQ(notice["limit"], kLongLimit);
    EXPECT_THAT(Logged(), HasSubstr(Format("Dropping messages for OstUI: %s", kLongLimit)));
    EXPECT_EQ(Ask(kDashboard, "after"), "after");

    // A long message waits beside the 4 MiB of others, but only so many for one user's clients: a reply that goes to
    // each of them does not multiply what waits in the host.
    test::UiClient one("One"), two("Two");
    ASSERT_EQ(SubscribeToTheDashboard(one, "One"), "");
    ASSERT_EQ(SubscribeToTheDashboard(two, "Two"), "");
    const std::vector<test::UiClient*> clients = {&ui, &one, &two};
    const auto logged = [&] { return Logged(); };
    // The clients take nothing until the flood's refusals are logged: one that took its first message sooner would
    // have room for what comes after it.
    {
        const Paused paused(clients);
        Flood(computer.clock, ui, 1, 30 * kMiB, 1, logged);
    }
    EXPECT_EQ(ui.Next(kDashboard.guid).size(), 30 * kMiB);
    EXPECT_EQ(one.Next(kDashboard.guid).size(), 30 * kMiB);
    EXPECT_EQ(two.NextEvent("messagesDropped")["limit"], kLongLimit);
    EXPECT_EQ(Ask(kDashboard, "after"), "after");
    EXPECT_EQ(one.Next(kDashboard.guid), "after");
    EXPECT_EQ(two.Next(kDashboard.guid), "after");

    // And one at a time for each client.
    {
        const Paused paused(clients);
        Flood(computer.clock, ui, 2, 10 * kMiB, 3, logged);
    }
    for (test::UiClient* client : clients) {
        EXPECT_EQ(client->Next(kDashboard.guid).size(), 10 * kMiB);
        EXPECT_EQ(client->NextEvent("messagesDropped")["limit"], kLongLimit);
    }
}

// Where a user's room holds a long reply for only some of the user's clients, the one that asked gets it, though it
// registered after the others.
TEST_F(Routing, ALongReplyGoesFirstToTheClientThatAskedIt) {
    Start();
    test::UiClient one("One"), two("Two"), asker("Asker");
    for (const auto& [client, name] : {std::pair{&one, "One"}, {&two, "Two"}, {&asker, "Asker"}}) {
        ASSERT_EQ(SubscribeToTheDashboard(*client, name), "");
    }
    {
        const Paused paused({&one, &two, &asker});
        Flood(computer.clock, asker, 1, 30 * kMiB, 1, [&] { return Logged(); });
    }
    EXPECT_EQ(asker.Next(kDashboard.guid).size(), 30 * kMiB);
    EXPECT_EQ(one.Next(kDashboard.guid).size(), 30 * kMiB);
    EXPECT_EQ(two.NextEvent("messagesDropped")["limit"], kLongLimit);
}

// A client that takes its connection and leaves a long message unread, as one that never reads does, gets another
// only where one of the longest still fits beside it: it cannot keep its user's other clients from theirs. Asking
// itself, with the room free, it gets its reply.
TEST_F(Routing, AClientThatLeftALongMessageUnreadGetsAnotherOnlyBesideRoomForOthers) {
    Start();
    test::UiClient careless("Careless"), holder("Holder");
    ASSERT_EQ(SubscribeToTheDashboard(careless, "Careless"), "");
    ASSERT_EQ(SubscribeToTheDashboard(holder, "Holder"), "");
    careless.LeaveNextMessageUnread();
    ui.Push(kDashboard.guid, FloodOf(1, 20 * kMiB));
    EXPECT_EQ(ui.Next(kDashboard.guid).size(), 20 * kMiB);
    EXPECT_EQ(holder.Next(kDashboard.guid).size(), 20 * kMiB);
    EXPECT_EQ(careless.NextEvent("messagesDropped")["limit"], kUnreadLimit);
    // Each client's messages go in turn: one that comes after a long one, once that one has taken its place or not.
    const auto askAgain = [&](const std::string& text) {
        EXPECT_EQ(Ask(kDashboard, text), text);
        EXPECT_EQ(careless.Next(kDashboard.guid), text);
        EXPECT_EQ(holder.Next(kDashboard.guid), text);
    };
    askAgain("after");
    EXPECT_EQ(careless.LeftUnread(), 1u);

    {
        const Paused paused({&ui, &holder});
        Flood(computer.clock, ui, 1, 20 * kMiB, 1, [&] { return Logged(); });
    }
    EXPECT_EQ(careless.NextEvent("messagesDropped")["limit"], kUntakenLimit);
    EXPECT_EQ(ui.Next(kDashboard.guid).size(), 20 * kMiB);
    EXPECT_EQ(holder.Next(kDashboard.guid).size(), 20 * kMiB);

    askAgain("again");
    careless.Push(kDashboard.guid, FloodOf(1, 20 * kMiB));
    EXPECT_EQ(careless.Next(kDashboard.guid).size(), 20 * kMiB);
}

// A client that takes a few of the many messages for it, and then takes its pipe away: what waited for it goes with it,
// and the name, served again, starts afresh.
TEST_F(Routing, WhatWaitsForAClientWhosePipeHasGoneIsDropped) {
    Start();
    const size_t count = standins::ClientPipes::kMostWaiting;
    {
        test::UiClient slow("Slow");
        ASSERT_EQ(SubscribeToTheDashboard(slow, "Slow"), "");
        slow.Pause();
        ui.Push(kDashboard.guid, Format("flood %zu", count));
        slow.Resume();
        ASSERT_TRUE(test::Eventually([&] { return slow.Waiting() >= 3; }));
        slow.Pause();
    }
    for (size_t i = 1; i <= count; ++i) ASSERT_EQ(ui.Next(kDashboard.guid), std::to_string(i));
    ui.Push(kDashboard.guid, "while it is away");
    ASSERT_EQ(ui.Next(kDashboard.guid), "while it is away");
    ASSERT_TRUE(test::Eventually([&] { return Contains(Logged(), "Dropping the client Slow, whose pipe is gone"); }));

    test::UiClient back("Slow");
    ASSERT_EQ(SubscribeToTheDashboard(back, "Slow"), "");
    EXPECT_EQ(Ask(kDashboard, "fresh"), "fresh");
    EXPECT_EQ(back.Next(kDashboard.guid), "fresh");
}

// A client whose pipe was missing for long enough that a message was lost, as when its program starts its server
// again, and that serves it again within seconds: the name is still its own, without a new registration.
TEST_F(Routing, AClientWhosePipeIsBackSoonKeepsItsName) {
    Start();
    {
        test::UiClient away("Away");
        // Served until the service has seen that this process serves it.
        ASSERT_EQ(SubscribeToTheDashboard(away, "Away"), "");
    }
    EXPECT_EQ(Ask(kDashboard, "lost"), "lost");
    ASSERT_TRUE(test::Eventually([&] { return Contains(Logged(), "Failed to reach Away, err: 2"); }));

    test::UiClient back("Away");
    EXPECT_EQ(Ask(kDashboard, "back"), "back");
    EXPECT_EQ(back.Next(kDashboard.guid), "back");
    EXPECT_THAT(Logged(), Not(HasSubstr("Dropping the client Away")));
}

// The process of a client whose user the host names is looked up once while the service keeps it: a process's
// session does not change. Without a user, nothing is kept, and each request's session is looked up (below).
TEST_F(Routing, AFeatureKnowsTheSessionOfTheClientThatAsked) {
    auto& sessions = computer.Component<sim::Sessions>();
    sessions.processSessions[GetCurrentProcessId()] = 2;
    Start();
    EXPECT_EQ(Ask(kDashboard, "session"), "2");
    sessions.processSessions[GetCurrentProcessId()] = 3;
    EXPECT_EQ(Ask(kBenchmark, "session"), "2") << "as it was found first";
}

TEST_F(Routing, AFeatureKnowsTheSessionOfEachRequestWhoseUserIsNotNamed) {
    auto& sessions = computer.Component<sim::Sessions>();
    sessions.processSessions[GetCurrentProcessId()] = 2;
    ASSERT_TRUE(host.emplace([](DWORD) { return UserKey(); }).AwaitStartUp());
    ui.Register();
    EXPECT_EQ(Ask(kDashboard, "session"), "2");
    sessions.processSessions[GetCurrentProcessId()] = 3;
    EXPECT_EQ(Ask(kBenchmark, "session"), "3");
    // A client that has ended is still not one of unknown origin.
    sessions.processSessions[GetCurrentProcessId()] = std::nullopt;
    EXPECT_EQ(Ask(kDashboard, "session"), "ended");
}

// A module that an update brings may be built for an outside manager: without the export that hands it its request
// contexts it still loads and answers whoever asked, and knows no context of its own.
TEST_F(Routing, AFeatureModuleThatTakesNoRequestContextsStillLoadsAndAnswers) {
    test::InstallOutsideProbe(kDashboard);
    Start();
    EXPECT_EQ(Ask(kDashboard, "answered"), "answered");
    EXPECT_EQ(Ask(kDashboard, "session"), "unknown");
    EXPECT_EQ(Ask(kBenchmark, "session"), "1") << "beside one that takes them";
}

TEST_F(Routing, AFeatureTakesOnlySoManyWaitingRequestsAndTheOthersStillTheirs) {
    Start();
    const std::string busy = "{\"error\":\"busy\"}\n";
    const auto push = [&](const features::Feature& feature, const std::string& text) {
        return ui.Call(
            "featCMD",
            WriteJson(ParseJson(Format(R"({"params":{"GUID":"%s","msg":"%s"}})", feature.guid, text.c_str())).value()));
    };
    ASSERT_EQ(Ask(kDashboard, "block"), "blocking");
    for (size_t i = 0; i < kMostWaitingRequestsOfAUser; ++i) ASSERT_EQ(push(kDashboard, "waited"), "");
    // However often the client is refused, the refusal is written once a minute.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(push(kDashboard, "refused"), busy);
    const std::string refusal = Format("Refused a request, since %zu of its user or %zu in all wait for %s",
                                       kMostWaitingRequestsOfAUser, kMostWaitingRequests, kDashboard.guid);
    EXPECT_EQ(TimesLogged(refusal), 1u) << "for 40 refusals";
    EXPECT_EQ(Ask(kBenchmark, "served"), "served");

    ReleaseProbes();
    ASSERT_EQ(ui.Next(kDashboard.guid), "block");
    for (size_t i = 0; i < kMostWaitingRequestsOfAUser; ++i) ASSERT_EQ(ui.Next(kDashboard.guid), "waited");
    EXPECT_EQ(Ask(kDashboard, "taken again"), "taken again");
}

// Their user floods the dashboard with requests from many clients, beside ours, who asks once: each user has a share
// of the feature's queue, and ours waits behind no more than one of theirs, as alone it waits behind none.
TEST_F(RoutingBetweenUsers, AUsersFloodFillsOnlyItsOwnShareAndTheOtherUserIsServedInTurn) {
    Start();
    const std::string busy = "{\"error\":\"busy\"}\n";
    test::UiClient alsoTheirs("AlsoTheirs");  // of their user, as the host names it
    alsoTheirs.Register();
    user = kOurs;
    ASSERT_EQ(Ask(kDashboard, "block"), "blocking");
    ASSERT_EQ(mine.Next(kDashboard.guid), "blocking");
    user = kTheirs;
    for (size_t i = 0; i < kMostWaitingRequestsOfAUser; ++i) {
        ASSERT_EQ(PushFor(i % 2 ? theirs : alsoTheirs, kDashboard, "waited"), "");
    }
    EXPECT_EQ(PushFor(theirs, kDashboard, "refused"), busy);
    EXPECT_EQ(PushFor(alsoTheirs, kDashboard, "refused"), busy) << "the bound is their user's, not a client's";
    user = kOurs;
    EXPECT_EQ(PushFor(ui, kDashboard, "ours"), "");

    ReleaseProbes();
    ASSERT_EQ(ui.Next(kDashboard.guid), "block");
    ASSERT_EQ(ui.Next(kDashboard.guid), "ours");
    for (size_t i = 0; i < kMostWaitingRequestsOfAUser; ++i) {
        ASSERT_EQ(theirs.Next(kDashboard.guid), "waited");
        ASSERT_EQ(alsoTheirs.Next(kDashboard.guid), "waited");
    }
    EXPECT_EQ(Ask(kDashboard, "history").substr(0, std::string("block;waited;ours;").size()), "block;waited;ours;")
        << "one of theirs had its turn before ours";
}

// A stop of a run is counted apart from the other requests: no flood of another user's requests or stops refuses
// it. It goes ahead of their requests, and behind no more than one of their stops, which go ahead too. One user's stops
// count against each other, whichever client sent them.
TEST_F(RoutingBetweenUsers, AStopOfARunIsNeverRefusedForAnotherUsersFloodAndGoesAheadOfIt) {
    Start();
    const std::string busy = "{\"error\":\"busy\"}\n";
    test::UiClient alsoTheirs("AlsoTheirs");
    alsoTheirs.Register();
    user = kOurs;
    ASSERT_EQ(Ask(kBenchmark, "block"), "blocking");
    user = kTheirs;
    for (size_t i = 0; i < kMostWaitingRequestsOfAUser; ++i) ASSERT_EQ(PushFor(theirs, kBenchmark, "waited"), "");
    EXPECT_EQ(PushFor(theirs, kBenchmark, "refused"), busy);
    for (size_t i = 0; i < kMostWaitingStopsOfAUser; ++i) ASSERT_EQ(PushFor(alsoTheirs, kBenchmark, "{}"), "");
    EXPECT_EQ(PushFor(theirs, kBenchmark, R"({"PB_CMD_TYPE":0})"), busy);

    user = kOurs;
    const std::string stop = R"({"PB_CMD_TYPE":0})";
    EXPECT_EQ(PushFor(ui, kBenchmark, stop), "");
    ReleaseProbes();
    ASSERT_EQ(ui.Next(kBenchmark.guid), "block");
    ASSERT_EQ(ui.Next(kBenchmark.guid), stop);
    for (size_t i = 0; i < kMostWaitingRequestsOfAUser + kMostWaitingStopsOfAUser; ++i) theirs.Next(kBenchmark.guid);
    const std::string history = Ask(kBenchmark, "history");
    EXPECT_TRUE(history.starts_with("block;{};" + stop + ";{};")) << history;
}

// One user's requests fill that user's share, and a stop still finds its place; a start is no stop.
TEST_F(Routing, AStopOfARunIsNeverRefusedForItsUsersOwnRequests) {
    Start();
    test::UiClient other("Other");
    other.Register();
    const std::string busy = "{\"error\":\"busy\"}\n";
    ASSERT_EQ(Ask(kBenchmark, "block"), "blocking");
    for (size_t i = 0; i < kMostWaitingRequestsOfAUser; ++i) ASSERT_EQ(PushFor(other, kBenchmark, "waited"), "");
    EXPECT_EQ(PushFor(other, kBenchmark, "refused"), busy);
    const std::string stop = R"({"PB_CMD_TYPE":0})";
    EXPECT_EQ(PushFor(ui, kBenchmark, stop), "");
    EXPECT_EQ(PushFor(ui, kBenchmark, R"({"PB_CMD_TYPE":2})"), busy) << "a start is no stop";
    for (size_t i = 1; i < kMostWaitingStopsOfAUser; ++i) ASSERT_EQ(PushFor(other, kBenchmark, "{}"), "");
    EXPECT_EQ(PushFor(other, kBenchmark, R"({"PB_CMD_TYPE":0})"), busy);

    ReleaseProbes();
    ASSERT_EQ(ui.Next(kBenchmark.guid), "block");
    // The clients of one user each get all that the feature sends them.
    for (size_t i = 0; i < kMostWaitingRequestsOfAUser + kMostWaitingStopsOfAUser; ++i) ui.Next(kBenchmark.guid);
    // The stop went ahead of all that the other client had asked, and the other client's stops kept their place
    // behind what it asked before.
    std::string expected = "block;" + stop + ';';
    for (size_t i = 0; i < kMostWaitingRequestsOfAUser; ++i) expected += "waited;";
    for (size_t i = 1; i < kMostWaitingStopsOfAUser; ++i) expected += "{};";
    EXPECT_EQ(Ask(kBenchmark, "history"), expected);
}

// From a host that gives no origins the service tells its clients apart by their sessions: a stop passes what another
// session's client has queued, and keeps its place behind what its own client asked before.
TEST_F(Routing, AStopFromAHostThatGivesNoOriginsPassesWhatOtherSessionsQueued) {
    auto& sessions = computer.Component<sim::Sessions>();
    Recorder host;
    host.givesOrigins = false;
    const Library library(kUiManagerLibrary);
    const Owned<IUIManager> manager(library.Find<decltype(CreateNew_UI_Manager)>("CreateNew_UI_Manager")());
    const ScopeExit release([&] { ReleaseProbes(); });  // before the manager waits for its features
    manager->SetCallbacks(&host);
    manager->Initialize(0);
    ASSERT_TRUE(test::Eventually([&] { return host.Has(1); }));
    const auto push = [&](DWORD session, const std::string& text) {
        sessions.processSessions[GetCurrentProcessId()] = session;
        return manager->PushMessageFrom(kBenchmark.guid, text.c_str(), GetCurrentProcessId());
    };
    const std::string stop = R"({"PB_CMD_TYPE":0})";
    ASSERT_TRUE(push(2, "block"));
    ASSERT_TRUE(test::Eventually([&] { return host.Has(2); }));
    ASSERT_TRUE(push(2, "mine"));
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(push(3, "waited"));
    ASSERT_TRUE(push(2, stop));
    ASSERT_TRUE(push(3, "history"));
    ReleaseProbes();
    ASSERT_TRUE(test::Eventually([&] { return host.Has(2 + 1 + 1 + 5 + 1 + 1); }));
    {
        const std::lock_guard lock(host.mutex);
        // After the first session's block, the second's turn; then the first's, and the stop right behind its request.
        EXPECT_THAT(host.texts, testing::Contains("block;waited;mine;" + stop + ";waited;waited;waited;waited;"));
    }
    manager->PrepareExit(false);
}

// Stops while no run can be going (nothing but a stop has begun since the last) stop nothing: they wait their turn
// behind what others asked, and a user has only a few waiting, whatever the origins of its clients, so that a flood of
// them holds up no one. Without a user named, the clients of one session are one user. That holds right after the
// load, and once a run has been stopped.
class StopFlood : public Routing {
protected:
    // `before` runs first, each request to its end; then a slow stop, an ordinary request of another client, and the
    // flood of two clients.
    void ExpectTheOrdinaryRequestToRunBeforeTheFlood(const std::vector<std::string>& before) {
        Recorder host;
        const Library library(kUiManagerLibrary);
        const Owned<IUIManager> manager(library.Find<decltype(CreateNew_UI_Manager)>("CreateNew_UI_Manager")());
        const ScopeExit release([&] { ReleaseProbes(); });
        manager->SetCallbacks(&host);
        manager->Initialize(0);
        ASSERT_TRUE(test::Eventually([&] { return host.Has(1); }));
        const auto push = [&](uint32_t origin, const std::string& text) {
            return manager->PushMessageFor(kBenchmark.guid, text.c_str(), GetCurrentProcessId(), origin);
        };
        std::string history;
        for (size_t i = 0; i < before.size(); ++i) {
            ASSERT_TRUE(push(1, before[i]));
            history += before[i] + ';';
            ASSERT_TRUE(test::Eventually([&] { return host.Has(1 + i + 1); }));
        }
        // A stop that itself takes a while, as one that ends a run does.
        const std::string slowStop = R"({"PB_CMD_TYPE":0,"probe":"block"})";
        ASSERT_TRUE(push(1, slowStop));
        ASSERT_TRUE(test::Eventually([&] { return host.Has(1 + before.size() + 1); }));
        const std::string ordinary = R"({"PB_CMD_TYPE":1})";
        ASSERT_TRUE(push(3, ordinary));
        const std::string stop = R"({"PB_CMD_TYPE":0})";
        std::map<uint32_t, size_t> taken;
        for (int i = 0; i < 20; ++i) {
            for (const uint32_t flooder : {1u, 2u}) taken[flooder] += push(flooder, stop);
        }
        EXPECT_EQ(taken[1] + taken[2], kMostWaitingStopsOfAUser) << "the two origins' stops count together";
        ASSERT_TRUE(push(3, "history"));

        ReleaseProbes();
        const size_t replies = before.size() + 2 + 1 + kMostWaitingStopsOfAUser + 1;
        ASSERT_TRUE(test::Eventually([&] { return host.Has(1 + replies); }));
        history += slowStop + ';' + ordinary + ';';
        for (size_t i = 0; i < kMostWaitingStopsOfAUser; ++i) history += stop + ';';
        const std::lock_guard lock(host.mutex);
        EXPECT_THAT(host.texts, testing::Contains(history))
            << "the ordinary request ran next, before every stop after it";
    }
};

TEST_F(StopFlood, RightAfterTheLoadHoldsUpNoOtherRequest) {
    ExpectTheOrdinaryRequestToRunBeforeTheFlood({});
}

// The slow stop ends the run that the first request began; the stops after it have nothing left to stop.
TEST_F(StopFlood, OnceARunHasBeenStoppedHoldsUpNoOtherRequest) {
    ExpectTheOrdinaryRequestToRunBeforeTheFlood({R"({"PB_CMD_TYPE":1})"});
}

TEST_F(Routing, EveryStopPauseOrCancelOfARunPassesWhatOthersQueued) {
    struct Row {
        features::Feature feature;
        const char* control;
        const char* other;  // a request of the same feature that ends no run
    };
    const Row rows[] = {
        {kBenchmark, R"({"PB_CMD_TYPE":0})", R"({"PB_CMD_TYPE":1})"},
        {features::kDiagnosis, R"({"CMD_TYPE":3})", R"({"CMD_TYPE":4})"},
        {features::kDiagnosis, R"({"CMD_TYPE":9})", R"({"CMD_TYPE":8})"},
        {features::kDriveDetails, R"({"DD_CMD_TYPE":6})", R"({"DD_CMD_TYPE":5})"},
    };
    test::InstallProbes({kBenchmark, features::kDiagnosis, features::kDriveDetails});
    Start();
    test::UiClient other("Other");
    other.Register();
    for (const features::Feature& feature : {kBenchmark, features::kDiagnosis, features::kDriveDetails}) {
        ASSERT_EQ(Ask(feature, "block"), "blocking");
        for (size_t i = 0; i < kMostWaitingRequestsOfAUser; ++i) ASSERT_EQ(PushFor(other, feature, "waited"), "");
    }
    for (const Row& row : rows) {
        EXPECT_EQ(PushFor(ui, row.feature, row.control), "") << row.control;
        EXPECT_EQ(PushFor(ui, row.feature, row.other), "{\"error\":\"busy\"}\n") << row.other;
    }
}

TEST_F(Routing, AProcessMayRegisterOnlyAFewNamesAndEndOnlyItsOwn) {
    Start();
    std::vector<std::unique_ptr<test::UiClient>> clients;
    for (size_t i = 1; i < standins::ClientPipes::kMostNamesPerProcess; ++i) {
        clients.push_back(std::make_unique<test::UiClient>(Format("Name%zu", i)));
        EXPECT_EQ(clients.back()->Call("registerName", Format(R"({"params":{"uiMsgServerName":"Name%zu"}})", i)), "");
    }
    const test::UiClient onceTooMany("Name9");
    EXPECT_EQ(onceTooMany.Call("registerName", R"({"params":{"uiMsgServerName":"Name9"}})"), "{\"error\":\"busy\"}\n");
    EXPECT_EQ(clients[0]->Call("unregisterName", R"({"params":{"uiMsgServerName":"OstUI"}})"),
              "{\"error\":\"bad client name\"}\n");

    Refresh();  // whose event still reaches the interface
    EXPECT_EQ(clients[0]->NextEvent("refreshDone")["success"], true);
}

TEST_F(Routing, EveryInstanceOfThePipeLetsUsersInButNoneServeIt) {
    Start();
    PSID interactive = nullptr;
    ASSERT_TRUE(ConvertStringSidToSidW(L"S-1-5-4", &interactive));
    const ScopeExit freeSid([&] { LocalFree(interactive); });
    std::vector<Handle> instances;
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(WaitNamedPipeA(test::kServicePipe, NMPWAIT_WAIT_FOREVER));
        instances.emplace_back(CreateFileA(test::kServicePipe, READ_CONTROL, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(instances.back()) << GetLastError();
        PACL access = nullptr;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        ASSERT_EQ(GetSecurityInfo(instances.back().get(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                  &access, nullptr, &descriptor),
                  0u);
        const ScopeExit freeDescriptor([&] { LocalFree(descriptor); });
        ACCESS_MASK users = 0;
        for (DWORD entry = 0; entry < access->AceCount; ++entry) {
            ACCESS_ALLOWED_ACE* ace = nullptr;
            ASSERT_TRUE(GetAce(access, entry, reinterpret_cast<void**>(&ace)));
            if (EqualSid(&ace->SidStart, interactive)) users |= ace->Mask;
        }
        EXPECT_EQ(users & (FILE_READ_DATA | FILE_WRITE_DATA), DWORD{FILE_READ_DATA | FILE_WRITE_DATA});
        EXPECT_EQ(users & (FILE_CREATE_PIPE_INSTANCE | GENERIC_WRITE | GENERIC_ALL | WRITE_DAC | WRITE_OWNER), 0u);
    }
}

TEST_F(Routing, SilentAndFleetingClientsLeaveThePipeFree) {
    Start();
    std::vector<Handle> silent;
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(WaitNamedPipeA(test::kServicePipe, NMPWAIT_WAIT_FOREVER));
        Handle client(
            CreateFileA(test::kServicePipe, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        if (i % 2) silent.push_back(std::move(client));
    }
    EXPECT_EQ(Ask(kDashboard, "served"), "served");
    host.reset();  // with the silent ones still connected
}

// A read scan sends some 1800 messages in a few seconds, faster than a user interface on a busy computer takes them.
TEST_F(Routing, AClientThatTakesItsMessagesGetsThemAllHoweverManyWait) {
    Start();
    ASSERT_EQ(Ask(kDashboard, "taken"), "taken");
    const size_t count = standins::ClientPipes::kMostWaiting + 500;
    ui.Push(kDashboard.guid, Format("flood %zu", count));
    for (size_t i = 1; i <= count; ++i) ASSERT_EQ(ui.Next(kDashboard.guid), std::to_string(i));
}

TEST_F(Routing, AClientThatTakesItsReplyLateStillGetsIt) {
    Start();
    ASSERT_TRUE(WaitNamedPipeA(test::kServicePipe, NMPWAIT_WAIT_FOREVER));
    const Handle pipe(
        CreateFileA(test::kServicePipe, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(pipe) << GetLastError();
    DWORD mode = PIPE_READMODE_MESSAGE;
    ASSERT_TRUE(SetNamedPipeHandleState(pipe.get(), &mode, nullptr, nullptr));
    const std::string request = R"({"cmd":"queryState","from":"OstUI","to":"SVC"})";
    DWORD count = 0;
    ASSERT_TRUE(WriteFile(pipe.get(), request.data(), static_cast<DWORD>(request.size()), &count, nullptr));
    // As a client on a busy computer may be: the service's patience is real time, and this client exceeds it.
    Sleep(standins::RequestPipe::kPeerLimitMs * 3 / 2);
    std::string reply(4096, '\0');
    ASSERT_TRUE(ReadFile(pipe.get(), reply.data(), static_cast<DWORD>(reply.size()), &count, nullptr))
        << GetLastError();
    reply.resize(count);
    EXPECT_EQ(ParseJson(reply).value_or(Json::nullValue)["state"], "ready") << reply;
    EXPECT_EQ(Ask(kDashboard, "served"), "served");
}

TEST_F(Routing, StoppingEndsARunAndDropsWhatHasNotBegun) {
    // Without the host, whose pipes close first, so that the test sees all that the features were given.
    Recorder recorder;
    const Library library(kUiManagerLibrary);
    const Owned<IUIManager> manager(library.Find<decltype(CreateNew_UI_Manager)>("CreateNew_UI_Manager")());
    manager->SetCallbacks(&recorder);
    const auto givePolicy = manager->GetRequestHandlers().at("givePolicy");
    manager->Initialize(0);
    ASSERT_TRUE(test::Eventually([&] { return recorder.Has(1); }));

    manager->PushMessage(kBenchmark.guid, "block");
    manager->PushMessage(kBenchmark.guid, "too late");
    ASSERT_TRUE(test::Eventually([&] { return recorder.Has(2); }));
    auto stopped = std::async(std::launch::async, [&] { manager->PrepareExit(false); });
    ASSERT_TRUE(test::Eventually([&] { return !Contains(givePolicy("{}"), kBenchmark.guid); }));
    ReleaseProbes();
    stopped.get();

    EXPECT_THAT(std::span(recorder.texts).subspan(1),
                testing::UnorderedElementsAre("blocking", "block", "", R"({"PB_CMD_TYPE":5})"));
}

// A host that gives no origins may be older than the UI manager, with a table of slots that ends at OnReply: it pushes
// through the slots that it knows, and gets what comes for its requests, at once and later, through those alone.
TEST_F(Routing, AHostThatGivesNoOriginsIsCalledOnlyThroughTheSlotsThatItKnows) {
    Recorder host;
    host.givesOrigins = false;
    const Library library(kUiManagerLibrary);
    const Owned<IUIManager> manager(library.Find<decltype(CreateNew_UI_Manager)>("CreateNew_UI_Manager")());
    const ScopeExit release([&] { ReleaseProbes(); });  // before the manager waits for its features
    manager->SetCallbacks(&host);
    manager->Initialize(0);
    ASSERT_TRUE(test::Eventually([&] { return host.Has(1); }));

    ASSERT_TRUE(manager->PushMessageFrom(kDashboard.guid, "later afterwards", GetCurrentProcessId()));
    ASSERT_TRUE(manager->PushMessageFrom(kDashboard.guid, "at once", GetCurrentProcessId()));
    ASSERT_TRUE(manager->PushMessage(kBenchmark.guid, "unnamed"));
    ASSERT_TRUE(test::Eventually([&] { return host.Has(3); }));
    ReleaseProbes();
    ASSERT_TRUE(test::Eventually([&] { return host.Has(4); }));
    EXPECT_THAT(std::span(host.texts).subspan(1), testing::UnorderedElementsAre("at once", "unnamed", "afterwards"));
    manager->PrepareExit(false);
}

}  // namespace
}  // namespace ostrivan
