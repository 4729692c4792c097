#include <map>

#include "common/access_list.h"
#include "common/json.h"
#include "common/log.h"
#include "common/request_asker.h"
#include "common/request_context.h"
#include "common/scan_lock.h"
#include "common/settings.h"
#include "common/text.h"
#include "interfaces/service/feature_manager.h"
#include "log/logger/line_budget.h"
#include "sim/ata/sata_drive.h"
#include "sim/nvme/nvme_drive.h"
#include "sim/power.h"
#include "tests/service/running_service/running_service.h"

namespace ostrivan {
namespace {

using features::kDashboard;
using testing::HasSubstr;
using Scan = test::RunningService;

TEST_F(Scan, MarksTheMakersDrivesAndAuthenticatesOnlyThose) {
    computer.Add<sim::SataDrive>(sim::DriveSetup{.serial = "SATA"});
    computer.Add<sim::SataDrive>(sim::DriveSetup{.serial = "FAKE"}).security.genuine = false;
    computer.Add<sim::SataDrive>(sim::DriveSetup{.model = "Other Disk 9", .serial = "OTHER"});
    computer.Add<sim::NvmeDrive>(sim::DriveSetup{.serial = "NVME"});
    Start();
    EXPECT_EQ(Ask(kDashboard, "disks"),
              "0 SATA maker genuine 70/80;1 FAKE maker 70/80;2 OTHER 70/80;3 NVME maker genuine 70/80;");
    EXPECT_TRUE(IsFolder(GetDataFolder() + L"\\PB"));
    EXPECT_TRUE(IsFolder(InModuleFolder(L"Config")));

    const Json::Value policy = ui.Query("givePolicy");
    EXPECT_EQ(policy["features"].size(), 5u);
    EXPECT_EQ(policy["drives"][1]["authenticated"], false);

    ASSERT_TRUE(WriteSetting(settings::kDriveAuthenticationKey, ToHex(test::RandomBytes(32))));
    Refresh();
    RemoveSetting(settings::kDriveAuthenticationKey);
    EXPECT_THAT(Ask(kDashboard, "disks"), testing::Not(HasSubstr("genuine")));
}

TEST_F(Scan, ARefreshFollowsTheDrivesAndKeepsTheListsThatFeaturesHold) {
    auto& first = computer.Add<sim::SataDrive>(sim::DriveSetup{.serial = "A"});
    computer.Add<sim::SataDrive>(sim::DriveSetup{.serial = "B"});
    Start();
    const std::string list = Ask(kDashboard, "list");
    Refresh();
    EXPECT_EQ(Ask(kDashboard, "list"), list);

    first.Unplug();
    Refresh();
    EXPECT_EQ(Ask(kDashboard, "disks"), "0 B maker genuine 70/80;");
    EXPECT_NE(Ask(kDashboard, "list"), list);
    first.Plug();
    Refresh();
    EXPECT_EQ(Ask(kDashboard, "list"), list);
}

TEST_F(Scan, WaitsForTheScanMutexWhileRequestsAreAnsweredOrKept) {
    auto& drive = computer.Add<sim::SataDrive>();
    {
        const ScanLock lock;
        host.emplace();
        ui.Push(kDashboard.guid, "early");
        EXPECT_EQ(ui.Query("queryState")["state"], "starting");
        EXPECT_EQ(drive.RequestCount(), 0);
    }
    EXPECT_EQ(ui.Next(kDashboard.guid), "early");
    ui.NextEvent("initDone");
    EXPECT_EQ(ui.Query("queryState")["state"], "ready");
    EXPECT_THAT(Logged(), HasSubstr("Failed to load the version manager"));
}

TEST_F(Scan, DuringTheStartUpMadeUpGuidsTogetherTakeOnlySoManyRequests) {
    const std::string busy = "{\"error\":\"busy\"}\n";
    const auto push = [&](const std::string& guid, const char* text) {
        return ui.Call(
            "featCMD",
            WriteJson(ParseJson(Format(R"({"params":{"GUID":"%s","msg":"%s"}})", guid.c_str(), text)).value()));
    };
    {
        const ScanLock lock;
        host.emplace();
        for (size_t i = 0; i < kMostWaitingRequestsOfAUser; ++i) ASSERT_EQ(push(Format("{made-up-%zu}", i), "x"), "");
        // However often the client is refused, the refusal is written once a minute.
        for (int i = 0; i < 40; ++i) EXPECT_EQ(push("{made-up-once-more}", "x"), busy);
        EXPECT_EQ(TimesLogged("Refused a request, since 64 of its user or 256 in all wait for the start-up"), 1u)
            << "for 40 refusals";
        EXPECT_EQ(push(ToLower(kDashboard.guid), "x"), busy);
        EXPECT_EQ(ui.Query("queryState")["state"], "starting");
        EXPECT_EQ(push(kDashboard.guid, "early"), "");
    }
    EXPECT_EQ(ui.Next(kDashboard.guid), "early");
    ui.NextEvent("initDone");
    EXPECT_EQ(Ask(kDashboard, "after"), "after");
}

// The gate holds a user's stops of runs as its other requests, and the feature takes fewer of them: one that it refuses
// is answered, as a request that the feature does not begin, and never left without a word.
TEST_F(Scan, StopsThatWaitedForTheStartUpBeyondWhatTheFeatureTakesAreAnswered) {
    const std::string stop = R"({"PB_CMD_TYPE":0})";
    {
        const ScanLock lock;
        host.emplace();
        ui.Register();
        ui.Push(features::kBenchmark.guid, "block");  // so that none of the stops begins before all are posted
        for (size_t i = 0; i <= kMostWaitingStopsOfAUser; ++i) ui.Push(features::kBenchmark.guid, stop);
    }
    ui.NextEvent("initDone");
    ReleaseProbes();
    std::map<std::string, size_t> replies;
    for (size_t i = 0; i < 2 + kMostWaitingStopsOfAUser + 1; ++i) ++replies[ui.Next(features::kBenchmark.guid)];
    EXPECT_EQ(replies, (std::map<std::string, size_t>{
                           {"", 1}, {"block", 1}, {"blocking", 1}, {stop, kMostWaitingStopsOfAUser}}));
}

// The jobs wait at the same gate as the feature requests, under the same bound.
TEST_F(Scan, DuringTheStartUpJobsTakeOnlySoManyPlacesAndTheOthersAreAnswered) {
    {
        const ScanLock lock;
        host.emplace();
        ui.Register();
        // The clients whose user is not known have used up their budget: the refusal is the budget of this client's
        // user.
        {
            const BindRequest unknown(ThreadBinding{.asker = LogAsker::OfUnknown()});
            for (uint64_t i = 0; i <= logger::LineBudget::kLinesAMinute; ++i) {
                LOG_INFO(L"An unknown client's line " << i);
            }
        }
        for (size_t i = 0; i <= kMostWaitingRequestsOfAUser; ++i) ASSERT_EQ(ui.Call("doReboot"), "");
        EXPECT_EQ(WriteJson(ui.NextEvent("doReboot")["reply"]), "{\"error\":\"failed\"}\n");
        EXPECT_EQ(ui.Query("queryState")["state"], "starting");
    }
    ui.NextEvent("initDone");
    auto& power = computer.Component<sim::Power>();
    EXPECT_TRUE(test::Eventually([&] { return power.restarts == static_cast<int>(kMostWaitingRequestsOfAUser); }));
    EXPECT_THAT(Logged(), HasSubstr("Refused a request, since 64 of its user or 256 in all wait for the start-up"));
}

// A job that a client asked for during the start-up runs only once it has ended, on the thread that ends it: its lines
// still count against that client's user, not as the service's own.
TEST_F(Scan, AJobThatWaitedForTheStartUpCountsForItsClientsUser) {
    using logger::LineBudget;
    computer.Add<sim::SataDrive>();
    const auto filled = computer.clock.Ticks();
    {
        const ScanLock lock;
        host.emplace();
        ui.Register();
        ASSERT_EQ(ui.Call("refresh"), "");
        // The user's budget for the minute is used up meanwhile.
        const BindRequest user(
            ThreadBinding{.asker = LogAskerOfSid(ProcessUserSid(GetCurrentProcessId()).c_str(), kNoOrigin)});
        for (uint64_t i = 0; i <= LineBudget::kLinesAMinute; ++i) LOG_INFO(L"A line of the client's user, " << i);
    }
    ui.NextEvent("initDone");
    EXPECT_EQ(ui.NextEvent("refreshDone")["success"], true);
    ASSERT_LT(computer.clock.Ticks() - filled, LineBudget::kInterval) << "the budget's minute is still the one used up";
    EXPECT_EQ(TimesLogged("[TOTAL DISK COUNT : 1]"), 1u) << "the start-up's own scan, and not the refresh";

    // What the budget held back is counted when its minute has passed, before the next line of anyone's.
    computer.clock.Advance(LineBudget::kInterval);
    LOG_INFO(L"The service's own line a minute later");
    const std::string log = Logged();
    const size_t count = log.find("more over the budget since the last)");
    ASSERT_NE(count, std::string::npos);
    EXPECT_LT(count, log.find("The service's own line a minute later"));
}

}  // namespace
}  // namespace ostrivan
