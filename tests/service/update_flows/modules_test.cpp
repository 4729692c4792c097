// Updates of modules and of the application, from the pipe to the installed file and the server's report.
#include "sim/caching_feature.h"
#include "tests/service/update_flows/update_flow.h"

namespace ostrivan::test {
namespace {

class ModuleUpdates : public UpdateFlow {
protected:
    static std::wstring PathOf(const std::string& name) { return InModuleFolder(Utf8ToWide(name) + L".dll"); }

    static void Install(const std::string& name, ByteView content) {
        RemoveFile(PathOf(name));
        PutFile(PathOf(name), content);
    }

    int UpdateModule(const std::string& name) { return Update("doUpdate_Feat", '"' + name + '"'); }

    const Bytes probe = ContentOf(InModuleFolder(L"probe\\ProbeFeature.dll"));
};

TEST_F(ModuleUpdates, ReplaceOrAddARunningFeatureAndAreThenNoLongerOffered) {
    const Bytes dashboard = offers.Module("Pallux", {1, 2, 0});
    offers.Module("Delvor", "1.0.0", {{"Delvor.dll", sim::Signed(probe)}});
    Start();
    EXPECT_THAT(Offered("features", "installedVersion"), ElementsAre("1.0.0", ""));
    Request("setLocale_Req", R"("Eng")");  // makes the version manager forget what it has marked

    EXPECT_EQ(Ask(features::kCompatibility, "missing"), "");
    EXPECT_EQ(UpdateModule("Delvor"), 0);
    EXPECT_EQ(Ask(features::kCompatibility, "new"), "new");
    EXPECT_THAT(Offered("features", "name"), ElementsAre("Pallux"));

    EXPECT_EQ(UpdateModule("Pallux"), 0);
    EXPECT_TRUE(ContentOf(PathOf("Pallux")) == dashboard);
    EXPECT_EQ(Ask(kDashboard, "back"), "back");
    EXPECT_EQ(server.Requests("U1").back()["UPDATEREQ"][0]["CURRENTVER"], "1.0.0");
    EXPECT_THAT(server.Results(), ElementsAre(100, 200));
    EXPECT_EQ(server.Requests("T3").back()["MODULENAME"], "Pallux");
    EXPECT_EQ(server.Requests("T3").back()["TARGETVER"], "1.2.0");

    Refresh();
    EXPECT_THAT(Offered("features", "name"), IsEmpty());
    EXPECT_THAT(ui.Call("doUpdate_Feat", R"({"param":"Pallux"})"), HasSubstr("not offered"));
}

TEST_F(ModuleUpdates, AnOfferThatTheServerWithdrawsIsGone) {
    offers.Module("Pallux", {1, 2, 0});
    Start();
    offers.Allow({kDashboard});
    Refresh();
    EXPECT_THAT(Offered("features", "name"), IsEmpty());
}

TEST_F(ModuleUpdates, UnloadTheFeaturesThatHoldALibraryOfThePackageAndNoOther) {
    Install("Holdane", SignedModule({1, 0, 0}));
    Install("Istrel", SignedModule({1, 0, 0}));
    offers.Allow({kDashboard, kBenchmark});
    const Bytes manager = SignedModule({1, 1, 0});
    offers.Module("Holdane", "1.1.0", {{"Holdane.dll", manager}});
    offers.Module("Wexlin", "1.1.0",
                  {{"Istrel.dll", manager}, {"Wexlin.dll", sim::Signed(WithVersion(probe, {1, 1, 0}))}});
    Start();
    Ask(kBenchmark, "load Holdane.dll");
    Ask(kDashboard, "load Istrel.dll");

    EXPECT_EQ(UpdateModule("Holdane"), 0);
    EXPECT_TRUE(ContentOf(PathOf("Holdane")) == manager);
    EXPECT_EQ(ui.Next(kBenchmark.guid), R"({"PB_CMD_TYPE":5})") << "a run is ended first";
    EXPECT_EQ(Ask(kBenchmark, "back"), "back");
    EXPECT_NE(GetModuleHandleW(L"Istrel.dll"), nullptr);

    EXPECT_EQ(UpdateModule("Wexlin"), 0);
    EXPECT_TRUE(ContentOf(PathOf("Istrel")) == manager);
    EXPECT_EQ(Ask(kDashboard, "back"), "back");
}

TEST_F(ModuleUpdates, AFailureIsReportedAndLeavesTheOldModuleRunningAndTheOfferStanding) {
    const Bytes newer = offers.Module("Pallux", {1, 2, 0});
    const auto publish = [&](const Bytes& file) { return server.Publish("Pallux.zip", Zip({{"Pallux.dll", file}})); };
    const std::pair<std::function<void()>, int> cases[] = {
        {[&] { server.Script("U1.Pallux", {{}}); }, 51},
        {[&] { server.Offer("Pallux", publish(newer), JsonOf(R"({"AVAIL":2})")); }, 51},
        {[&] {
             server.Offer("Pallux", {publish(newer).url, Base64(Bytes(32))});
         },
         5},
        {[&] {
             server.Offer("Pallux", publish(WithVersion(probe, {1, 2, 0})));
         },
         9},
        {[&] {
             server.Offer("Pallux", publish(sim::Signed(WithVersion(probe, {1, 3, 0}))));
         },
         23},
    };
    Start();
    for (const auto& [spoil, code] : cases) {
        spoil();
        EXPECT_EQ(UpdateModule("Pallux"), code);
        EXPECT_EQ(server.Results().back(), 200 + code);
        EXPECT_TRUE(ContentOf(PathOf("Pallux")) == probe);
        EXPECT_EQ(Ask(kDashboard, "running"), "running");
    }
}

TEST_F(ModuleUpdates, TheCachingPackageIsReplacedOnlyWhileCachingIsOff) {
    const Bytes older = SignedModule({1, 0, 0});
    const Bytes newer = SignedModule({1, 1, 0});
    Install("Tarvo", older);
    InstallRealFeature(features::kOptimization);
    const auto& drive = computer.Add<sim::SataDrive>();
    sim::CachingFeature& caching = sim::CachingFeatureOf(computer);
    caching.cached = {drive.model, drive.serial};
    caching.switchError = 9;
    offers.Module("TARVO", "1.1.0", {{"Tarvo.dll", newer}});
    Start();
    EXPECT_THAT(Offered("features", "installedVersion"), ElementsAre("1.0.0"));

    EXPECT_EQ(UpdateModule("TARVO"), 93);
    EXPECT_TRUE(ContentOf(PathOf("Tarvo")) == older);
    caching.switchError.reset();
    EXPECT_EQ(UpdateModule("TARVO"), 0);
    EXPECT_FALSE(caching.cached);
    EXPECT_TRUE(ContentOf(PathOf("Tarvo")) == newer);
    EXPECT_THAT(Offered("features", "name"), IsEmpty());

    // What is off need not be switched.
    caching.switchError = 9;
    offers.Module("TARVO", "1.2.0", {{"Tarvo.dll", SignedModule({1, 2, 0})}});
    Refresh();
    EXPECT_EQ(UpdateModule("TARVO"), 0);
    EXPECT_THAT(server.Results(), ElementsAre(293, 200, 200));
}

TEST_F(ModuleUpdates, TheApplicationsInstallerIsStartedForTheUser) {
    offers.Application("1.0.0");
    Start();
    EXPECT_THAT(ui.Call("doUpdate_App"), HasSubstr("not offered"));
    offers.Application("1.10.0");
    Refresh();
    EXPECT_EQ(ui.Query("giveUpdates")["application"]["version"], "1.10.0");

    const auto download = server.Publish("installer.zip", InstallerPackage());
    server.Offer("INSTALLER", download, JsonOf(R"({"AVAIL":1})"));
    EXPECT_EQ(Update("doUpdate_App"), 51);
    server.Offer("INSTALLER", {download.url, Base64(Bytes(32))});
    EXPECT_EQ(Update("doUpdate_App"), 95);
    server.Offer("INSTALLER", download);
    EXPECT_EQ(Update("doUpdate_App"), 0);

    EXPECT_THAT(server.Results(), ElementsAre(405, 400));
    EXPECT_TRUE(Eventually([&] { return server.InstallerRuns().size() == 1; }));
}

}  // namespace
}  // namespace ostrivan::test
