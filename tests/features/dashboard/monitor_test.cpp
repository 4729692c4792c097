// The monitoring thread, cycle by cycle on the test clock: its switch, its rows and the live charts.
#include <pdhmsg.h>

#include "common/registry.h"
#include "sim/nvme/nvme_drive.h"
#include "tests/features/dashboard/dashboard_fixture.h"
#include "tests/support/hidden_file.h"

namespace ostrivan::test {
namespace {

using namespace std::chrono_literals;
using namespace testing;

class Monitor : public Dashboard {
protected:
    static std::vector<std::string> TemperatureRows() {
        return HistorySql(
            "SELECT sn, min, max, avg, std, highTempCount FROM history JOIN device USING (id) "
            "WHERE type = 80 ORDER BY history.rowid");
    }

    // Each as "10:00:07 34".
    std::vector<std::string> LiveTemperatures(int liveType) {
        std::vector<std::string> points;
        const Json::Value reply = Ask(Request(9, 0, Format(R"(,"LIVE_TYPE":%d)", liveType)));
        for (const Json::Value& point : reply["tempLive"]["tempData"]) {
            points.push_back(point["time"].asString().substr(11, 8) + " " + point["tempInC"].asString());
        }
        return points;
    }

    Json::Value LivePerformance(int liveType, int disk = 0) {
        return Ask(Request(10, disk, Format(R"(,"LIVE_TYPE":%d)", liveType)))["perfLive"];
    }
};

TEST_F(Monitor, RecordsAMinuteOfTheMakersDriveOnlyOnOneThread) {
    drive.model = "Dunmarr Spinner";
    auto& makers = computer.Add<sim::SataDrive>(sim::DriveSetup{.model = "Velmora SSD S410 A'B", .serial = "');--"});
    computer.Add<sim::ScsiDrive>();
    SetTemperature(makers, 40);
    counters.Set(makers, L"Disk Read Bytes/sec", 123'456'789);
    Start();
    service.GetDIM()->SetValuePair(1, 39, 70);
    StartMonitor();
    SwitchMonitor(true);
    EXPECT_THAT(
        serviceMessages.TakeAll(),
        AllOf(SizeIs(2), Each("{\"cmd\":\"PerfMonStarted\",\"to\":\"{0A761AD8-D914-49BE-B937-06688ACA8FA3}\"}\n")));

    RunCycles(59);
    EXPECT_THAT(HistorySql("SELECT * FROM history"), IsEmpty());
    RunCycles(1);
    EXPECT_THAT(HistorySql("SELECT * FROM device"), ElementsAre("Velmora SSD S410 A'B|');--|1"));
    EXPECT_THAT(TemperatureRows(), ElementsAre("');--|40.0|40.0|40.0|0.0|60"));
    EXPECT_THAT(HistorySql("SELECT count(*), min(type), max(type) FROM history WHERE highTempCount IS NULL"),
                ElementsAre("21|1|21"));
    EXPECT_THAT(HistorySql("SELECT type, avg, time FROM history WHERE avg > 40"),
                ElementsAre("16|123457000.0|28575961.0"));
    EXPECT_EQ(Ask(Request(14, 1))["range"]["from"], "2024-05-01T10:01:00+0000");
    EXPECT_EQ(drive.RequestCount(), 0);

    SwitchMonitor(false);
    EXPECT_EQ(serviceMessages.Next()["cmd"], "PerfMonStopped");
    EXPECT_THAT(replies.TakeAll(), IsEmpty());
    EXPECT_TRUE(RemoveFile(InDataFolder(L"Hist.dat")));
}

TEST_F(Monitor, CondensesTheNewest61TemperaturesAndCountsOnlyThoseAboveASetLimit) {
    Start();
    StartMonitor();
    RunCycles(30);
    SetTemperature(drive, 38);
    RunCycles(30);
    service.GetDIM()->SetValuePair(0, 38, 70);
    SetTemperature(drive, 99);
    RunCycles(60);
    // The second row: one 38 and sixty times 99, so the deviation is the root of (60² + 60) / 61.
    EXPECT_THAT(TemperatureRows(), ElementsAre("S1|34.0|38.0|36.0|2.0|0", "S1|38.0|99.0|98.0|7.74597|60"));
}

TEST_F(Monitor, StartsWithTheFeatureOnlyForTheExactSettingAndWithTheBenchmarkLibrary) {
    computer.clock.Stop();
    const auto startsWith = [&](const char* setting) {
        WriteSetting(settings::kDashHistOn, setting);
        Start();
        return PathExists(InDataFolder(L"Hist.dat"));
    };
    EXPECT_FALSE(startsWith("On"));
    EXPECT_FALSE(startsWith("on "));
    const auto key = RegistryKey::Open(HKEY_LOCAL_MACHINE, kProductRegistryKey, KEY_WRITE | KEY_WOW64_32KEY);
    RegSetKeyValueW(key.get(), nullptr, settings::kDashHistOn.name, REG_EXPAND_SZ, L"on", sizeof L"on");
    Start();
    EXPECT_FALSE(PathExists(InDataFolder(L"Hist.dat")));
    EXPECT_THAT(Logged(), HasSubstr("Failed to get value from registry"));
    Unload();
    {
        const HiddenFile benchmark(L"Gavrel.dll");
        const HiddenFile portable(L"Fennick.dll");
        EXPECT_FALSE(startsWith("on"));
        EXPECT_THAT(Logged(), HasSubstr("Failed to load pssd manager"));
    }

    // The thread waits for the disk manager, and can be ended while it does.
    service.offersDiskInfo = false;
    EXPECT_TRUE(startsWith("on"));
    ASSERT_TRUE(computer.clock.Step(5s));
    Load(L"Pallux.dll");
    ASSERT_TRUE(computer.clock.Step(5s));
    service.offersDiskInfo = true;
    ASSERT_TRUE(computer.clock.Step(70s));
    EXPECT_THAT(TemperatureRows(), SizeIs(1));
}

TEST_F(Monitor, KeepsTheManagersIndexWhenADiskBeforeCannotBeRead) {
    auto& second = computer.Add<sim::SataDrive>(sim::DriveSetup{.serial = "S2"});
    SetTemperature(second, 50);
    Start();
    drive.Unplug();
    service.GetDIM()->UpdateDiskInfo();
    ASSERT_EQ(service.GetDIM()->GetDiskInfo_Common(0), nullptr);
    StartMonitor();
    RunCycles(61);
    EXPECT_THAT(TemperatureRows(), ElementsAre("S2|50.0|50.0|50.0|0.0|0"));
}

TEST_F(Monitor, NeverMixesTheHistoriesOfADriveThatLeavesAndOneThatTakesItsPlace) {
    auto& second = computer.Add<sim::SataDrive>(sim::DriveSetup{.serial = "S2"});
    SetTemperature(second, 50);
    counters.Set(second, L"Disk Reads/sec", 2);
    Start();
    StartMonitor();
    RunCycles(30, /*claims=*/2);
    drive.Unplug();
    RunCycles(30, /*claims=*/2);
    service.Scan();
    RunCycles(60);

    EXPECT_THAT(TemperatureRows(), ElementsAre("S2|50.0|50.0|50.0|0.0|0", "S2|50.0|50.0|50.0|0.0|0"));
    EXPECT_THAT(HistorySql("SELECT sn FROM device"), ElementsAre("S2"));
    EXPECT_THAT(HistorySql("SELECT avg FROM history WHERE type = 17"), ElementsAre("2.0", "2.0"));
    EXPECT_THAT(Logged(), HasSubstr("Failed to claim disk no update[1]"));

    // It comes back under another drive number, while its counters still follow the old one.
    second.serial = "S3";
    computer.Add<sim::SataDrive>(sim::DriveSetup{.serial = "S2"});
    service.Scan();
    RunCycles(60, /*claims=*/2);
    EXPECT_THAT(TemperatureRows(), SizeIs(4));
    EXPECT_THAT(HistorySql("SELECT avg FROM history WHERE type = 17"), SizeIs(2));
    EXPECT_EQ(LivePerformance(1, /*disk=*/1), Json::Value());
}

TEST_F(Monitor, ReleasesItsClaimAndGoesOnAfterAnException) {
    struct Failing final : Implements<IFeatCommonObjs> {
        explicit Failing(IFeatCommonObjs& real) : real(real) {}
        IDIM* GetDIM() override { return --callsLeft == 0 ? throw std::runtime_error("provoked") : real.GetDIM(); }
        IFeatBehaviorManager* GetVintrel() override { return real.GetVintrel(); }
        ISysInfoManager* GetSIM() override { return nullptr; }
        IKivManager* GetKivManager() override { return nullptr; }
        IKivDevIndexList* GetDevIndexList() override { return nullptr; }

        IFeatCommonObjs& real;
        std::atomic<int> callsLeft = 0;
    } objects(service);
    const ScopeExit unloadFirst([&] { TearDown(); });
    Start();
    feature->SetFeatCommonObjs(&objects);
    StartMonitor();

    objects.callsLeft = 2;  // the first call of a cycle comes before the claim
    RunCycles(60);
    EXPECT_THAT(Logged(), ContainsRegex("Pallux::HealthThreadFn \\d+ Unexpected std exception, what: provoked"));
    EXPECT_THAT(TemperatureRows(), SizeIs(1));
}

TEST_F(Monitor, AddsToTheTableOfAnEarlierRelease) {
    HistorySql("CREATE TABLE history(id, type INTEGER, min REAL, max REAL, avg REAL, std REAL, time REAL)");
    Start();
    StartMonitor();
    RunCycles(125);
    EXPECT_THAT(HistorySql("SELECT * FROM history WHERE type = 80"),
                ElementsAre("1|80|34.0|34.0|34.0|0.0|28575961.0", "1|80|34.0|34.0|34.0|0.0|28575962.0"));
    EXPECT_EQ(LiveTemperatures(2).front(), "10:01:00 34");
}

TEST_F(Monitor, KeepsTheLiveChartsGoingWithADamagedDatabaseAndLeavesItAlone) {
    const Bytes damaged = RandomBytes(8192);
    PutFile(InDataFolder(L"Hist.dat"), damaged);
    Start();
    StartMonitor();
    RunCycles(61);
    EXPECT_THAT(LiveTemperatures(1), SizeIs(60));
    EXPECT_THAT(Logged(), HasSubstr("Failed to create device table[file is not a database]"));
    EXPECT_EQ(ReadWholeFile(InDataFolder(L"Hist.dat")), damaged);

    ASSERT_TRUE(RemoveFile(InDataFolder(L"Hist.dat")));
    SwitchMonitor(true);
    RunCycles(59);
    EXPECT_THAT(TemperatureRows(), SizeIs(1));
}

TEST_F(Monitor, LosesOnlyTheMinuteInWhichAnotherProgramReadsTheDatabase) {
    Start();
    StartMonitor();
    sqlite3* reader = nullptr;
    sqlite3_open(WideToUtf8(InDataFolder(L"Hist.dat")).c_str(), &reader);
    EXPECT_EQ(sqlite3_exec(reader, "BEGIN; SELECT * FROM history", nullptr, nullptr, nullptr), SQLITE_OK);
    RunCycles(60);
    sqlite3_close(reader);
    RunCycles(60);
    EXPECT_THAT(HistorySql("SELECT time, count(*) FROM history GROUP BY time"), ElementsAre("28575962.0|22"));
}

TEST_F(Monitor, ThinsTheLiveTemperatureAndPutsStoredMinutesFirst) {
    Start();
    StartMonitor();
    HistorySql(
        Format("INSERT INTO device VALUES ('Velmora SSD S410', 'S1', 1);"
               "INSERT INTO history SELECT 1, 80, 0, 0, column2, 0, %lld + column1, 0 "
               "FROM (VALUES (-61, 20), (-9, 21.9), (-8, 22), (-7, 23), (-6, 24))",
               kStartMinute));
    EXPECT_THAT(LiveTemperatures(2), IsEmpty());

    for (int second = 0; second < 13; ++second) {
        computer.clock.Set(kStart + second);  // one sample at each of 10:00:01 to 10:00:13
        RunCycles(1);
    }
    EXPECT_THAT(LiveTemperatures(2),
                ElementsAre("09:51:00 21", "09:52:00 22", "09:53:00 23", "09:54:00 24", "10:00:07 34", "10:00:13 34"));
    EXPECT_THAT(LiveTemperatures(3), ElementsAre("08:59:00 20", "09:51:00 21", "09:54:00 24"));
}

TEST_F(Monitor, ForgetsTemperaturesAfterTenMinutesAndCountersAfterOne) {
    Start();
    StartMonitor();
    for (const int second : {0, 1, 2, 540, 541, 601}) {
        computer.clock.Set(kStart + second);
        RunCycles(1);
    }
    EXPECT_THAT(LiveTemperatures(1), ElementsAre("10:00:03 34", "10:09:01 34", "10:09:02 34", "10:10:02 34"));
    EXPECT_EQ(LivePerformance(1).size(), 2u);
}

TEST_F(Monitor, FillsTheLivePerformanceChartWithZerosBeforeItsSamples) {
    counters.Set(drive, L"Disk Write Bytes/sec", 2.5);
    Start();
    StartMonitor();
    EXPECT_EQ(LivePerformance(2), Json::Value());
    counters.Set(drive, L"Avg. Disk Write Queue Length", std::nullopt);
    RunCycles(1);

    const Json::Value hour = LivePerformance(2);
    ASSERT_EQ(hour.size(), 501u);
    EXPECT_EQ(hour[0], Parsed(R"({"time":"2024-05-01T09:10:01+0000", "records":[{"perfType":16,"value":0.0},
        {"perfType":19,"value":0.0}, {"perfType":9,"value":0.0}, {"perfType":10,"value":0.0},
        {"perfType":2,"value":0.0}]})"));
    EXPECT_EQ(hour[499]["time"], "2024-05-01T09:59:55+0000");
    EXPECT_EQ(hour[500], Parsed(R"({"time":"2024-05-01T10:00:01+0000", "records":[{"perfType":2,"value":0.0},
        {"perfType":9,"value":0.0}, {"perfType":16,"value":0.0}, {"perfType":19,"value":2.5}]})"));
    EXPECT_EQ(LivePerformance(3).size(), 503u);
}

TEST_F(Monitor, OpensAllCountersInEitherPathFormOrNone) {
    auto& nvme = computer.Add<sim::NvmeDrive>();
    counters.drivesWithoutLetters = {nvme.number};
    counters.Set(nvme, L"Split IO/Sec", std::nullopt);
    Start();
    StartMonitor();
    RunCycles(60, /*claims=*/2);
    EXPECT_THAT(Logged(), HasSubstr("perf counter failed to open[-1073738810]"));
    EXPECT_EQ(counters.CounterCount(), 0u);
    EXPECT_THAT(HistorySql("SELECT type FROM history"), ElementsAre("80", "80"));

    counters.Set(nvme, L"Split IO/Sec", 0);
    Load(L"Pallux.dll");
    StartMonitor();
    SwitchMonitor(false);
    StartMonitor();
    EXPECT_EQ(counters.CounterCount(), 42u);
    RunCycles(2, /*claims=*/2);
    counters.collectError = PDH_NO_DATA;
    RunCycles(1, /*claims=*/2);
    EXPECT_EQ(LivePerformance(1, service.IndexOf(nvme)).size(), 2u);
    EXPECT_THAT(Logged(), HasSubstr("Failed to get perf data[-2147481643]"));
}

TEST_F(Monitor, RecordsTheCountersOnAWindowsInAnotherLanguage) {
    counters.localised = true;
    counters.Set(drive, L"Disk Reads/sec", 7);
    Start();
    StartMonitor();
    RunCycles(60);
    EXPECT_EQ(counters.CounterCount(), 21u);
    EXPECT_THAT(HistorySql("SELECT avg FROM history WHERE type = 17"), ElementsAre("7.0"));
}

}  // namespace
}  // namespace ostrivan::test
