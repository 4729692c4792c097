// A history request should cost about one pass over the table, and the monitor should not grow while it runs.
#include <windows.h>

#include <psapi.h>

#include "bench/support/measure.h"
#include "common/json.h"
#include "sim/ata/sata_drive.h"
#include "sim/computer.h"
#include "tests/features/dashboard/history_file.h"
#include "tests/support/scanned_computer.h"

namespace ostrivan {
namespace {

using namespace std::chrono_literals;

std::string lastReply;

// The dashboard over one drive, with its monitor switched on and an empty history.
class RunningDashboard {
public:
    RunningDashboard() {
        RemoveTree(GetDataFolder());
        CreateFolders(GetDataFolder());
        computer.Add<sim::SataDrive>(sim::DriveSetup{.model = "Velmora SSD S410", .serial = "S1"}).SetRecording(false);
        service_.Scan();
        computer.clock.Stop();
        test::Export<CreateFeatureFunction>(library_, kCreateFeatureExport)(Out(feature));
        feature->SetCallback([](const char*, const char* text) {
            lastReply = text;
            return kSuccess;
        });
        feature->SetFeatCommonObjs(&service_);
        feature->ProcessCmd(R"({"HOME_CMD_TYPE":12,"PERF_MON_ENABLE":true})");
    }
    ~RunningDashboard() { computer.clock.Run(1); }

    sim::Computer computer;

private:
    test::ScannedComputer service_;
    Library library_{L"Pallux.dll"};

public:
    Owned<IFeatCommonObj> feature;
};

void MeasureHistoryQuery() {
    RunningDashboard dashboard;
    // May 2024, as the monitor leaves it: 21 counters and the temperature for every minute.
    test::HistorySql(R"(
        INSERT INTO device VALUES ('Velmora SSD S410', 'S1', 1);
        WITH RECURSIVE minutes(time) AS (SELECT 28575360 UNION ALL SELECT time + 1 FROM minutes LIMIT 31 * 1440),
                       types(type) AS (SELECT 1 UNION ALL SELECT iif(type < 21, type + 1, 80) FROM types LIMIT 22)
        INSERT INTO history SELECT 1, type, 38, 43, 40.5, 1.5, time, 0 FROM minutes CROSS JOIN types)");

    const auto ours = [&] {
        dashboard.feature->ProcessCmd(
            R"({"HOME_CMD_TYPE":15,"DISK_INDEX":0,"from":"2024-05-11T00:00:00","to":"2024-05-12T00:00:00",)"
            R"("resolution":1})");
    };
    const auto bareSelect = [] {
        const auto rows =
            test::HistorySql("SELECT * FROM history WHERE id = 1 AND type = 80 AND time BETWEEN 28589760 AND 28591200");
        bench::Require(rows.size() == 1441, "the select found the day");
    };
    bench::Compare("history_query", 2, ours, bareSelect);

    const Json::Value items = ParseJson(lastReply).value()["tempHistory"]["tempHistory"];
    bench::Require(items.size() == 1440 && items[1439]["avg"] == 40, "the reply has the day");
}

double MegabytesInUse() {
    PROCESS_MEMORY_COUNTERS memory{};
    bench::Require(GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory), "the memory in use is known");
    return static_cast<double>(memory.WorkingSetSize) / 1e6;
}

// Skipping the monitor's pauses is several times quicker than stepping through them.
void RunFor(sim::TestClock& clock, std::chrono::hours duration) {
    bench::Require(clock.AwaitPausing(), "the monitor runs");
    const auto end = clock.Ticks() + duration;
    clock.SkipPauses(true);
    clock.Advance(1s);
    while (clock.Ticks() < end) Sleep(20);
    clock.SkipPauses(false);
    bench::Require(clock.AwaitPausing(), "the monitor still runs");
}

// The process after a simulated day against itself after the first hour.
void MeasureMonitorMemory() {
    RunningDashboard dashboard;
    RunFor(dashboard.computer.clock, 1h);
    const double afterAnHour = MegabytesInUse();
    RunFor(dashboard.computer.clock, 23h);
    bench::Report("monitor_memory", MegabytesInUse(), afterAnHour, 1.1, "MB");
    bench::Require(test::HistorySql("SELECT time FROM history WHERE type = 80").size() > 1300, "the day was recorded");
}

}  // namespace
}  // namespace ostrivan

int main() {
    ostrivan::MeasureMonitorMemory();
    ostrivan::MeasureHistoryQuery();
}
