// The service's slow work, asked for by two users: each user's jobs take only that user's places, and the users' jobs
// run in turn. What runs ahead of a job is counted on the simulated computer, which records the order of what the
// power jobs asked of it.
#include "common/owned.h"
#include "common/scan_lock.h"
#include "common/settings.h"
#include "interfaces/service/feature_manager.h"
#include "sim/power.h"
#include "tests/service/running_service/running_service.h"

namespace ostrivan {
namespace {

using testing::HasSubstr;
using testing::Not;

// Our interface and the other user's, in this one process: the host takes each connection's user from `user`.
class JobsOfTwoUsers : public test::RunningService {
protected:
    // Calls on connections of that user's; the others are ours.
    template <class Call>
    auto As(const wchar_t* who, const Call& call) {
        user = who;
        const ScopeExit ours([&] { user = kOurs; });
        return call();
    }

    void Start(bool awaitStartUp = true) {
        host.emplace([this](DWORD) { return UserOfSid(user.load()); });
        if (awaitStartUp) {
            ASSERT_TRUE(host->AwaitStartUp());
        }
        ui.Register();
        As(kTheirs, [&] { theirs.Register(); });
    }

    // Their user asks for as many restarts as may wait, and one more, which is answered so; ours asks for a shutdown.
    // Then, once the job thread is let go, every restart and the shutdown run.
    void FloodAndAskOnce(const std::string& refused) {
        As(kTheirs, [&] {
            for (size_t i = 0; i < kMostWaitingRequestsOfAUser; ++i) ASSERT_EQ(theirs.Call("doReboot"), "") << i;
            EXPECT_EQ(theirs.Call("doReboot"), refused);
        });
        EXPECT_EQ(ui.Call("doShutdown"), "") << "their flood fills only their share";
    }

    // How many of their restarts ran ahead of our one shutdown, once all have run; all of them where it never ran.
    int RestartsAheadOfOurs() {
        EXPECT_TRUE(test::Eventually(
            [&] { return power.restarts == static_cast<int>(kMostWaitingRequestsOfAUser) && power.shutdowns == 1; }));
        const std::vector<int> ahead = power.RestartsBeforeShutDowns();
        return ahead.size() == 1 ? ahead.front() : static_cast<int>(kMostWaitingRequestsOfAUser);
    }

    static constexpr wchar_t kOurs[] = L"S-1-5-21-7000-1001";
    static constexpr wchar_t kTheirs[] = L"S-1-5-21-7000-1002";
    std::atomic<const wchar_t*> user = kOurs;
    test::UiClient theirs{"Theirs"};
    sim::Power& power = computer.Component<sim::Power>();
};

// Alone, our shutdown would wait behind none of theirs; beside their flood it waits behind at most one, while their
// refresh holds the job thread on the scan mutex.
TEST_F(JobsOfTwoUsers, AUsersFloodFillsOnlyItsOwnShareAndTheOtherUsersJobIsServedInTurn) {
    const ScopeExit defaultLocale([] { RemoveSetting(settings::kLocale); });  // the prefix's registry outlives the test
    Start();
    {
        const ScanLock lock;
        ASSERT_EQ(As(kTheirs, [&] { return theirs.Call("refresh"); }), "");
        ASSERT_TRUE(test::Eventually([&] { return ui.Query("queryState")["state"] == "scanning"; }));
        FloodAndAskOnce("{\"error\":\"busy\"}\n");
        EXPECT_THAT(Logged(), HasSubstr("Refused a request, since 64 of its user or 256 in all wait for the service's "
                                        "jobs"));
        // A refused change of language changes nothing.
        const std::string locale = ui.Query("getLocale_Req")["value"].asString();
        EXPECT_EQ(As(kTheirs, [&] { return theirs.Call("setLocale_Req", R"({"param":"Deu"})"); }),
                  "{\"error\":\"busy\"}\n");
        EXPECT_EQ(ui.Query("getLocale_Req")["value"].asString(), locale);
        // Our own refresh is ours, and not folded into theirs, which waits behind their flood.
        EXPECT_EQ(ui.Call("refresh"), "");
    }
    EXPECT_LE(RestartsAheadOfOurs(), 1);
    EXPECT_EQ(ui.NextEvent("refreshDone")["success"], true);
    EXPECT_EQ(ui.NextEvent("refreshDone")["success"], true) << "each user's refresh ran";
    // Their places are theirs again once their jobs have begun.
    EXPECT_EQ(As(kTheirs, [&] { return theirs.Call("setLocale_Req", R"({"param":"Deu"})"); }), "");
    EXPECT_EQ(ui.Query("getLocale_Req")["value"], "Deu");
}

// During the start-up each job waits at the gate in a place of its own user's: their flood is answered as a job that
// finds the gate full, and ours waits and runs.
TEST_F(JobsOfTwoUsers, DuringTheStartUpAUsersFloodTakesOnlyItsOwnPlacesAtTheGate) {
    {
        const ScanLock lock;
        Start(false);
        FloodAndAskOnce("");
        EXPECT_EQ(WriteJson(theirs.NextEvent("doReboot")["reply"]), "{\"error\":\"failed\"}\n");
        EXPECT_EQ(ui.Query("queryState")["state"], "starting");
    }
    ui.NextEvent("initDone");
    EXPECT_LE(RestartsAheadOfOurs(), 1);
    EXPECT_EQ(ui.EventsWaiting("doShutdown"), 0u) << "ours was never answered as refused";
    EXPECT_THAT(Logged(), HasSubstr("Refused a request, since 64 of its user or 256 in all wait for the start-up"));
    EXPECT_THAT(Logged(), Not(HasSubstr("Dropped a job")));
}

}  // namespace
}  // namespace ostrivan
