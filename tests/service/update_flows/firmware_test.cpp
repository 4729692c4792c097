// Firmware updates, from the pipe to the bytes in the drive and the server's report.
#include <future>

#include "sim/portable/tcg_portable_drive.h"
#include "sim/power.h"
#include "tests/service/update_flows/update_flow.h"

namespace ostrivan::test {
namespace {

constexpr sim::Opcode kDownloadMicrocode{sim::Protocol::kAta, 0x92};

class FirmwareUpdates : public UpdateFlow {
protected:
    template <class Drive = sim::SataDrive>
    Drive& Add(const std::string& serial) {
        return computer.Add<Drive>(sim::DriveSetup{.serial = serial, .firmware = "F1"});
    }

    void AwaitState(const char* state) {
        ASSERT_TRUE(Eventually([&] { return ui.Query("queryState")["state"] == state; }));
    }

    // With the pipes left open, to see what becomes of the update.
    std::future<void> BeginToStop() {
        return std::async(std::launch::async, [this] { host->Manager().PrepareExit(false); });
    }
};

TEST_F(FirmwareUpdates, ReachOnlyTheChosenDriveAndLeaveNothingBehind) {
    auto& other = Add("OTHER");
    auto& drive = Add("CHOSEN");
    offers.Firmware(other, "F2");
    const Bytes image = offers.Firmware(drive, "F2");
    Start();
    EXPECT_THAT(Offered("drives", "serial"), ElementsAre("OTHER", "CHOSEN"));

    EXPECT_EQ(Update("doUpdate_FW", "[1]"), 0);
    EXPECT_TRUE(drive.microcode.image == image);
    EXPECT_THAT(other.microcode.image, IsEmpty());
    EXPECT_EQ(server.Requests("U1").at(0)["UPDATEREQ"][0]["SN"], "CHOSEN");
    EXPECT_EQ(ui.Query("givePolicy")["drives"][1]["firmware"], "F2");
    EXPECT_THAT(Offered("drives", "serial"), ElementsAre("OTHER"));

    Refresh();
    EXPECT_THAT(server.Requests("T3"), ElementsAre(JsonOf(R"({"MSG":"T3","MODULENAME":"FWUP","RESULT":300,"SN":"CHOSEN",
                                                              "FWVER":"F2","TARGETVER":"F2","OSTVER":"1.0.0"})")));
    EXPECT_THAT(FindFiles(GetDataFolder() + L"\\F*"), IsEmpty());
    EXPECT_THAT(Logged(), Not(HasSubstr(Base64(offers.key))));
}

TEST_F(FirmwareUpdates, ThatNeedAPowerCycleAreJudgedAfterIt) {
    auto& drive = Add<sim::NvmeDrive>("GOOD");
    auto& stubborn = Add<sim::NvmeDrive>("STUBBORN");
    const Bytes image = offers.Firmware(drive, "F2");
    offers.Firmware(stubborn.serial, "F2");
    Start();
    drive.PowerCycle();  // a sleep since the scan is not the one that counts

    {
        const ScanLock holdUp;
        Request("doUpdate_FW", "[0, 1]");
        Request("doUpdate_FW", "[0]");
    }
    for (const int code : {0, 0, -1}) EXPECT_EQ(NextCode(), code);
    EXPECT_TRUE(drive.firmwareSlots.committedImage == image);
    Refresh();
    EXPECT_THAT(server.Results(), IsEmpty());
    EXPECT_THAT(Offered("drives", "serial"), IsEmpty());

    host.reset();
    drive.PowerCycle();
    stubborn.PowerCycle();
    Start();
    Refresh();
    EXPECT_THAT(server.Results(), ElementsAre(300, 327));
    EXPECT_THAT(Offered("drives", "serial"), ElementsAre("STUBBORN"));
}

TEST_F(FirmwareUpdates, UseTheLibrariesThatThePackageBrings) {
    auto& drive = Add("A");
    const std::wstring path = InModuleFolder(L"Dravin.dll");
    const Bytes library = sim::Signed(ContentOf(path));
    RemoveFile(path);
    offers.Firmware(drive, "F2");
    Start();
    EXPECT_EQ(Update("doUpdate_FW", "[0]"), 91);

    const Bytes image = offers.Firmware(drive.serial, "F2", {{"Dravin.dll", library}});
    EXPECT_EQ(Update("doUpdate_FW", "[0]"), 0);
    EXPECT_TRUE(drive.microcode.image == image);
}

TEST_F(FirmwareUpdates, FailuresAreReportedAtOnceAsFailuresOfFirmware) {
    auto& drive = Add("A");
    offers.Firmware(drive, "F2");
    Start();
    const std::pair<std::function<void()>, int> cases[] = {
        {[&] { server.Script("U1.FWUP", {{}}); }, 51},
        {[&] { server.Offer("FWUP", server.Publish("firmware.zip", BytesOf("no key"))); }, 55},
        {[&] { server.Publish("firmware.zip", BytesOf("forged")); }, 5},
        {[&] { server.ScriptEngine({.result = 7}); }, 57},
        {[&] { server.ScriptEngine({.result = 0}); }, 90},
        {[&] { server.ScriptEngine({.result = 150}); }, 90},
    };
    for (const auto& [spoil, code] : cases) {
        offers.Firmware(drive, "F2");
        spoil();
        EXPECT_EQ(Update("doUpdate_FW", "[0]"), code);
        EXPECT_EQ(server.Results().back(), 300 + code);
        EXPECT_THAT(FindFiles(GetDataFolder() + L"\\F*"), IsEmpty());
    }
    EXPECT_THAT(drive.microcode.image, IsEmpty());
}

TEST_F(FirmwareUpdates, FollowADriveThatAScanMovesAndSpareOneThatTookItsPlace) {
    auto& leaving = Add("LEAVING");
    auto& moving = Add("MOVING");
    auto& last = Add("LAST");
    for (auto* drive : {&leaving, &moving, &last}) offers.Firmware(*drive, "F2");
    Start();
    {
        const ScanLock holdUp;
        leaving.Unplug();
        Request("refresh");
        Request("doUpdate_FW", "[0, 1]");
    }
    EXPECT_EQ(NextCode(), -1);
    EXPECT_EQ(NextCode(), 0);
    EXPECT_EQ(moving.firmware, "F2");

    // Another drive on the same port, and no scan since.
    last.serial = "STRANGER";
    EXPECT_EQ(Update("doUpdate_FW", "[1]"), 92);
    last.serial = "LAST";
    last.Unplug();
    EXPECT_EQ(Update("doUpdate_FW", "[1]"), 92);
    EXPECT_THAT(last.microcode.image, IsEmpty());
}

TEST_F(FirmwareUpdates, WaitForTheDrivesClaimAndAreCutByNoRescanRestartOrStop) {
    auto& drive = Add("A");
    offers.Allow({kDashboard});
    const Bytes image = offers.Firmware(drive, "F2");
    Start();
    Ask(kDashboard, "claim");
    // Shared, since after a failed assertion the drive outlives this function.
    const auto writing = std::make_shared<Event>();
    const auto goOn = std::make_shared<Event>();
    drive.Observe([=](const sim::Command& command) {
        if (command.opcode != kDownloadMicrocode) return;
        writing->Set();
        WaitForSingleObject(goOn->get(), INFINITE);
    });
    std::future<void> stopped;
    const ScopeExit neverLeaveTheWriteHeld([&] { goOn->Set(); });

    Request("doUpdate_FW", "[0]");
    ASSERT_TRUE(Eventually([] { return GetModuleHandleW(L"Dravin.dll") != nullptr; }));
    EXPECT_FALSE(writing->IsSet());
    Ask(kDashboard, "unclaim");
    ASSERT_TRUE(Eventually([&] { return writing->IsSet(); }));

    Request("refresh");
    Request("doReboot");
    stopped = BeginToStop();
    ASSERT_TRUE(Eventually([&] { return Contains(Logged(), "Stopping the service"); }));
    EXPECT_EQ(ui.Query("queryState")["state"], "updating");
    EXPECT_EQ(Ask(kDashboard, "still there"), "still there");
    EXPECT_EQ(computer.Component<sim::Power>().restarts, 0);
    EXPECT_EQ(server.Requests("T2").size(), 1u);

    goOn->Set();
    stopped.get();
    drive.Observe(nullptr);
    EXPECT_EQ(NextCode(), 0);
    EXPECT_TRUE(drive.microcode.image == image);
}

TEST_F(FirmwareUpdates, DoNotBeginToWriteOnceTheServiceStops) {
    auto& drive = Add("A");
    offers.Firmware(drive, "F2");
    Start();
    std::future<void> stopped;
    {
        const ScanLock holdUp;
        Request("doUpdate_FW", "[0]");
        AwaitState("updating");
        stopped = BeginToStop();
        ASSERT_TRUE(Eventually([&] { return Contains(Logged(), "Stopping the service"); }));
    }
    EXPECT_EQ(NextCode(), 94);
    EXPECT_THAT(drive.microcode.image, IsEmpty());
}

TEST_F(FirmwareUpdates, OfAPortableDriveWriteItsThreeImagesUnlessItHasAPassword) {
    auto& drive = Add<sim::TcgPortableDrive>("OPEN");
    auto& secured = Add<sim::TcgPortableDrive>("SECURED");
    secured.SetPassword("secret");
    drive.firmwareSlots.revisionAfterUpdate = "F2";
    const Files images{{"firmware.bin", RandomBytes(128 * 1024)},
                       {"bridge.bin", RandomBytes(300, 2)},
                       {"shadow.bin", ShadowImageFileContent()}};
    for (const char* serial : {"OPEN", "SECURED"}) offers.PortableFirmware(serial, "F2", images);
    Start();
    EXPECT_THAT(ui.Call("doUpdate_FW", R"({"param":[0]})"), HasSubstr("bad parameter"));

    EXPECT_EQ(Update("doUpdate_PSSD", R"("1")"), 61);
    EXPECT_THAT(secured.firmwareSlots.committedImage, IsEmpty());
    EXPECT_EQ(Update("doUpdate_PSSD", R"("0")"), 0);
    EXPECT_TRUE(drive.firmwareSlots.committedImage == images.at("firmware.bin"));
    EXPECT_EQ(drive.maintenance.firmware, images.at("bridge.bin"));
    EXPECT_EQ(server.Requests("T2").back()["SSDLIST"][0]["SAREA"], "258");
    EXPECT_THAT(FindFiles(GetDataFolder() + L"\\B0ED1BB6*"), IsEmpty());

    drive.Unplug();
    Refresh();
    drive.Plug();
    Refresh();
    EXPECT_THAT(server.Results(), ElementsAre(361, 300));
}

}  // namespace
}  // namespace ostrivan::test
