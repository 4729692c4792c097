// The two exchanges with the server, and what the service makes of their replies.
#include "common/settings.h"
#include "tests/service/update_flows/update_flow.h"

namespace ostrivan::test {
namespace {

using Exchanges = UpdateFlow;

TEST_F(Exchanges, TheReplyDecidesFeaturesMakerLimitsAndBenchmarkProfile) {
    computer.Add<sim::NvmeDrive>(sim::DriveSetup{.serial = "KNOWN", .firmware = "F1", .capacity = 500'107'862'016});
    computer.Add<sim::NvmeDrive>(sim::DriveSetup{.serial = "DENIED"});
    computer.Add<sim::NvmeDrive>(sim::DriveSetup{.serial = "UNKNOWN"});
    // Only the dashboard is on the common list, which is why the benchmark gives no answer further
    // down.
    offers.Allow({kDashboard});
    offers.Say(R"({"COMPNOTICE":[{"ITEM":"OS","CHECK":"old","FEEDBACK":"Update it","LEVEL":2}]})");
    offers.SayOfDrive("DENIED", R"({"VELMORA":false})");
    offers.SayOfDrive("KNOWN", R"({"GENUINE":1,"TEMP":{"WARNTEMP":61,"CRITICALTEMP":77},
        "SSDCOMPNOTICE":[{"ITEM":"Driver","LEVEL":1}],
        "BMPROFILE":{"SRCHUNKSIZE":1,"SRQUEUEDEPTH":2,"SRTHREADCOUNT":3,"SWCHUNKSIZE":4,"SWQUEUEDEPTH":5,
                     "SWTHREADCOUNT":6,"RRCHUNKSIZE":7,"RRQUEUEDEPTH":8,"RRTHREADCOUNT":9,"RWCHUNKSIZE":10,
                     "RWQUEUEDEPTH":11,"RWTHREADCOUNT":12,"MEASURECOUNT":13,"SANDBOXSIZE":14}})");
    Start();

    const Json::Value request = server.Requests("T2").at(0);
    EXPECT_EQ(request["SYSTEM"]["OSTVER"], "1.0.0");
    EXPECT_EQ(request["SYSTEM"]["LANGUAGE"], "Eng");
    ASSERT_EQ(request["SSDLIST"].size(), 3u);
    EXPECT_EQ(request["SSDLIST"][0]["SN"], "KNOWN");
    EXPECT_EQ(request["SSDLIST"][0]["FW"], "F1");
    // The drive's 500,107,862,016 bytes are reported as 500, in units of 10^9 bytes.
    EXPECT_EQ(request["SSDLIST"][0]["CAPACITY"], 500);
    EXPECT_EQ(request["SSDLIST"][0]["INTFTYPE"], 2);

    // Each drive shows one case: KNOWN takes the limits 61/77 from its reply, DENIED loses the
    // maker's mark and with it the authentication, and UNKNOWN, of which the server says nothing,
    // keeps both and the default 70/80.
    EXPECT_EQ(Ask(kDashboard, "disks"), "0 KNOWN maker genuine 61/77;1 DENIED 70/80;2 UNKNOWN maker genuine 70/80;");
    EXPECT_EQ(Ask(kDashboard, "profile"), "1/2/3 4/5/6 7/8/9 10/11/12 13 of 14");
    const Json::Value notices = ui.Query("getSysNotices");
    EXPECT_EQ(notices["system"], JsonOf(R"([{"item":"OS","check":"old","feedback":"Update it","level":2}])"));
    EXPECT_EQ(notices["drives"][1]["serial"], "KNOWN");
    EXPECT_EQ(notices["drives"][1]["notices"][0]["item"], "Driver");

    // Optimization is on no list here either, yet it answers: it does not depend on the reply.
    EXPECT_EQ(Ask(features::kOptimization, "always"), "always");
    EXPECT_EQ(Ask(kBenchmark, "not on the list"), "");
    // One drive's own list is enough to allow the benchmark, though the common list still lacks
    // it.
    offers.SayOfDrive("KNOWN", R"({"SSDFUNCLIST":[{"FUNCNAME":"Quenlo","VER":"1.0.0"}]})");
    Refresh();
    EXPECT_EQ(Ask(kBenchmark, "on a drive's list"), "on a drive's list");
    EXPECT_THAT(Offered("features", "name"), IsEmpty());
}

TEST_F(Exchanges, OnlyAReplyToTheLastRequestCountsAsReached) {
    Start();
    EXPECT_EQ(ui.Query("giveNetworkState"), JsonOf(R"({"reached":false,"errorKind":1})"));
    EXPECT_EQ(ui.Query("giveServerAddress")["value"], "https://updates.velmora.example");

    // The cases run in order on one service, so each also shows that nothing of the one before
    // lingers: reached falls back to false after the first, and the kind 2 of the third is 0 again
    // in the fourth. The last has a reply that is no JSON, which does not count as reached.
    const std::pair<UpdateServer::Step, const char*> cases[] = {
        {{true, R"({"COMMON":[]})"}, R"({"reached":true,"errorKind":0})"},
        {{.errorKind = 3}, R"({"reached":false,"errorKind":0})"},
        {{.errorKind = 2}, R"({"reached":false,"errorKind":2})"},
        {{true, "<html>Log in</html>"}, R"({"reached":false,"errorKind":0})"},
    };
    for (const auto& [step, state] : cases) {
        // The step has to be in place before the refresh, which sends the request that uses it.
        server.Script("T2", {step});
        Refresh();
        EXPECT_EQ(ui.Query("giveNetworkState"), JsonOf(state));
    }
}

TEST_F(Exchanges, ASilentServersLastReplyAndTheAuthenticatedDrivesOutlastARestart) {
    auto& drive = computer.Add<sim::SataDrive>(sim::DriveSetup{.serial = "A"});
    offers.Allow({kDashboard});
    offers.Module("Language", "1.0.0", {{"Language.dll", SignedModule({1, 0, 0})}});
    offers.Firmware(drive, "F2");
    Start();
    EXPECT_THAT(Offered("features", "name"), ElementsAre("Language"));

    host.reset();
    // An empty step leaves the request without a reply, so what the second start knows of features
    // and firmware comes from the first run.
    server.Script("T2", {{}});
    drive.security.genuine = false;  // which only another challenge would show
    Start();
    EXPECT_EQ(ui.Query("giveNetworkState")["reached"], false);
    EXPECT_EQ(Ask(kDashboard, "disks"), "0 A maker genuine 70/80;");
    EXPECT_EQ(Ask(kBenchmark, "not on the list"), "");
    // The firmware offer survives the restart, and the update below still installs from it.
    EXPECT_THAT(Offered("drives", "version"), ElementsAre("F2"));
    EXPECT_THAT(Offered("features", "name"), IsEmpty()) << "the version manager would refuse it";

    // Other firmware has to prove itself anew.
    EXPECT_EQ(Update("doUpdate_FW", "[0]"), 0);
    // The drive now fails the challenge that the restart had spared it; it loses "genuine" alone
    // and stays marked as the maker's.
    EXPECT_EQ(Ask(kDashboard, "disks"), "0 A maker 70/80;");
}

TEST_F(Exchanges, NoticesComeInTheUsersLanguageAndStayDisabled) {
    const std::wstring languageModule = InModuleFolder(L"Language.dll");
    PutFile(languageModule, SignedModule({1, 0, 0}));
    // The module and the settings outlive the service, so they are removed even when an assertion
    // ends the test early.
    const ScopeExit cleanUp([&] {
        RemoveFile(languageModule);
        RemoveSetting(settings::kLocale);
        RemoveSetting(settings::kDisabledNotices);
    });
    // The start-up itself asks for the notices, so the reply has to be set before Start.
    server.Reply("T1", R"({"NOTICELIST":[{"CONTNT":"One"}]})");
    Start();
    EXPECT_EQ(ui.NextEvent("notices")["notices"][0]["text"], "One");

    const Bytes newer = SignedModule({1, 1, 0});
    const auto download = server.Publish("Language.zip", Zip({{"Language.dll", newer}}));
    // The reply lists three notices, one with an empty text, and a language module newer than the
    // installed one: 1.1.0 against 1.0.0.
    server.Reply("T1", Format(R"({"NOTICELIST":[{"CONTNT":"Eins"},{"CONTNT":""},{"CONTNT":"Zwölf"}],
                                  "LANGOBJ":{"FUNCNAME":"Language","VER":"1.1.0","URL":"%s","HASH":"%s"}})",
                              WideToUtf8(download.url).c_str(), download.hash.c_str()));
    Request("setLocale_Req", R"("Ger")");
    Json::Value news = ui.NextEvent("notices");
    // The start-up has sent a T1 request already, so the last one is looked at; the locale "Ger"
    // goes out in capitals.
    EXPECT_EQ(server.Requests("T1").back()["LANGUAGE"], "GER");
    EXPECT_EQ(news["languageUpdated"], true);
    EXPECT_TRUE(ContentOf(languageModule) == newer);
    // Of the three listed, the one without text is dropped.
    ASSERT_EQ(news["notices"].size(), 2u);

    EXPECT_EQ(ui.Call("disableNotice_Req", R"({"id":")" + news["notices"][0]["id"].asString() + "\"}"), "");
    Refresh();
    news = ui.NextEvent("notices");
    // The server still offers 1.1.0, but that version is installed by now, so nothing is updated
    // again.
    EXPECT_EQ(news["languageUpdated"], false);
    // The disabled "Eins" is held back although the server lists it again, which leaves one of the
    // two.
    ASSERT_EQ(news["notices"].size(), 1u);
    EXPECT_EQ(news["notices"][0]["text"], "Zwölf");
    // A client that asks gets the same filtered list as the event brought.
    EXPECT_EQ(ui.Query("getNotices_Req")["notices"], news["notices"]);
}

}  // namespace
}  // namespace ostrivan::test
