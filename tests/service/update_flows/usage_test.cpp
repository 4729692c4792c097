// The usage events, from the pipe or the host through Sarnel and Embrik to the outside library.
#include "interfaces/feature/feature.h"
#include "sim/usage_server.h"
#include "standins/skorva/journal.h"
#include "tests/service/update_flows/update_flow.h"

namespace ostrivan::test {
namespace {

class Usage : public UpdateFlow {
protected:
    Usage() {
        InstallRealFeature(features::kUsage);
        RemoveFile(standins::SkorvaJournalPath());
    }

    static bool Told(const std::string& call) {
        return Eventually([&] { return std::ranges::count(standins::ReadSkorvaJournal(), call) == 1; });
    }

    sim::UsageServer& transport = sim::UsageServerOf(computer);
};

TEST_F(Usage, CountsAreAddedToTheStoredRecordAlsoWhenTheyComeBeforeIt) {
    transport.featureUsage = R"({"ver":1,"features":{"3":40},"other":true})";
    {
        const ScanLock holdUp;
        host.emplace();
        EXPECT_EQ(ui.Call("incrementFeatureUsage", R"({"featID":3})"), "");
    }
    ASSERT_TRUE(Eventually([] { return standins::ReadSkorvaJournal().size() == 3; }));
    EXPECT_THAT(standins::ReadSkorvaJournal(),
                ElementsAre("ReportInformation", "GetFeatureUsage", testing::StartsWith("SetFeatureUsage")));

    ui.Call("incrementFeatureUsage", R"({"featID":7})");
    ui.Call("incBanner");
    host->Stop(/*uninstall=*/true);
    EXPECT_EQ(JsonOf(transport.featureUsage), JsonOf(R"({"ver":1,"features":{"3":41,"7":1},"banner":1,"other":true})"));
    EXPECT_EQ(standins::ReadSkorvaJournal().back(), "ReportUninstall");
    EXPECT_THAT(Logged(), Not(HasSubstr("not confirmed")));
}

TEST_F(Usage, TheHostsAndTheDashboardsEventsArePassedOnAndAPlainStopIsNoUninstall) {
    Start();
    host->Manager().SetSystemTimeChangedEvent();
    host->Manager().NotifyFIT();
    ui.Push(kDashboard.guid, Format(R"(send {"cmd":"updateSmartFile","to":"%s"})", kServiceSenderId));
    for (const char* call : {"OnSystemTimeChanged", "Notify", "UpdateSmartData"}) EXPECT_TRUE(Told(call)) << call;

    host.reset();
    EXPECT_THAT(standins::ReadSkorvaJournal(), Not(testing::Contains("ReportUninstall")));
}

}  // namespace
}  // namespace ostrivan::test
