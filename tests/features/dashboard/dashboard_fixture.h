#pragma once

#include "common/files.h"
#include "common/history_files.h"
#include "common/json.h"
#include "common/settings.h"
#include "sim/ata/sata_drive.h"
#include "sim/performance_counters.h"
#include "tests/features/dashboard/history_file.h"
#include "tests/support/feature_test.h"

namespace ostrivan::test {

// A computer with one of the maker's SATA drives and an empty data folder, on 2024-05-01 at 10:00:00 UTC.
class Dashboard : public FeatureTest {
protected:
    static constexpr std::time_t kStart = 1'714'557'600;
    static constexpr int64_t kStartMinute = 28'575'960;
    static constexpr char kRefused[] = "{\"IS_NEED_UPDATE\":false,\"RESP_TYPE\":8}\n";

    // SMART attributes.
    static constexpr uint8_t kUsedReservedBlocks = 179;
    static constexpr uint8_t kTemperature = 190;
    static constexpr uint8_t kSectorsWritten = 241;

    Dashboard() {
        RemoveTree(GetDataFolder());
        CreateFolders(BenchmarkLogFolder());
        RemoveSetting(settings::kDashHistOn);
        computer.clock.Set(kStart);
    }

    void TearDown() override {
        computer.clock.Run(1);  // the monitor may be in a pause that only time ends
        FeatureTest::TearDown();
    }

    void Start() { FeatureTest::Start(L"Pallux.dll"); }

    // `members` are further members of the request, each with a comma before it.
    static std::string Request(int command, int disk = 0, const std::string& members = "") {
        return Format(R"({"HOME_CMD_TYPE":%d,"DISK_INDEX":%d%s})", command, disk, members.c_str());
    }

    void SwitchMonitor(bool on) { Send(Request(12, 0, on ? R"(,"PERF_MON_ENABLE":true)" : "")); }

    // Stops the clock and leaves the monitor in the pause before its first cycle, at kStart.
    void StartMonitor() {
        computer.clock.Stop();
        computer.clock.Set(kStart);
        SwitchMonitor(true);
        ASSERT_TRUE(computer.clock.AwaitPausing());
    }

    // A cycle takes a second's pause and 50 ms for each claim.
    void RunCycles(int count, int claims = 1) {
        ASSERT_TRUE(computer.clock.Step(count * std::chrono::milliseconds(1000 + 50 * claims)));
    }

    static void SetTemperature(sim::AtaDrive& target, int celsius) {
        const auto lock = target.Lock();
        target.smart.Attribute(kTemperature).raw = celsius;
    }

    sim::SataDrive& drive = computer.Add<sim::SataDrive>(sim::DriveSetup{.model = "Velmora SSD S410", .serial = "S1"});
    sim::PerformanceCounters& counters = computer.Component<sim::PerformanceCounters>();
};

}  // namespace ostrivan::test
