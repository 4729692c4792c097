// The benchmark result and the panel, from the files that other features leave.
#include "sim/volume.h"
#include "tests/features/dashboard/dashboard_fixture.h"
#include "tests/support/hidden_file.h"

namespace ostrivan::test {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

// Writes the benchmark log and the diagnosis history directly, in place of the features that
// normally leave them, and reads them back through the dashboard's replies.
class LastRuns : public Dashboard {
protected:
    // `data` is inserted as raw JSON, so a test can leave members out or give them the wrong type.
    static std::string Run(const char* serial, const std::string& data) {
        return Format(R"({"MODEL_NAME":"Velmora SSD S410","SERIAL_NO":"%s","LATEST_DATA":{%s}})", serial, data.c_str());
    }

    static std::string Diagnosis(const char* serial, long long time) {
        return Format(R"({"MN":"Velmora SSD S410","SN":"%s","Timestamp":%lld})", serial, time);
    }

    static void PutRuns(const std::string& runs) { PutFile(BenchmarkLogPath(), R"({"LOG_INFO":[)" + runs + "]}\r\n"); }

    static void PutDiagnoses(const std::string& entries) {
        PutFile(DiagnosisHistoryPath(), R"({"DIS_HISTORY":[)" + entries + "]}\r\n");
    }

    Json::Value Panel(int disk = 0) {
        // Ages are counted from the current time, so the clock is held at kStart to make them
        // exact. Pauses are skipped because time that stands still would not end them.
        computer.clock.Stop();
        computer.clock.Set(kStart);
        computer.clock.SkipPauses(true);
        return Ask(Request(13, disk, R"(,"mode":7)"))["panel"];
    }
};

TEST_F(LastRuns, GivesTheDrivesLastBenchmarkWithDefaultsForUnusableSettings) {
    Start();
    EXPECT_EQ(Ask(Request(3))["HOME_PB_RESULT"], Parsed(R"({"PB_RECORD_TIME":"", "SEQ_READ":0.0, "SEQ_WRITE":0.0,
        "RAND_READ":0.0, "RAND_WRITE":0.0, "TEST_RANGE":0, "MEASUREMENT_COUNT":0, "VOL_NAME":"", "CAPACITY":0})"));

    // Serial numbers are compared with case, so the last run, of "s1", does not count. Of the two
    // for "S1" the later one wins, and its unusable settings give defaults, not the 77 or "D" of
    // the earlier run. CAPACITY stands only in the first run and still appears in the reply.
    PutRuns(Run("S1", R"("SEQ_READ":1, "TEST_RANGE":77, "VOL_NAME":"D", "CAPACITY":5000000000)") + "," +
            Run("S1", R"("SEQ_READ":550.5, "SEQ_WRITE":520, "RAND_READ":98000, "RAND_WRITE":88000, "VOL_NAME":4,
                         "RECORD_TIME":"2024-05-01 09:00:00", "TEST_RANGE":-1, "MEASUREMENT_COUNT":2.5)") +
            "," + Run("s1", R"("SEQ_READ":3)"));
    EXPECT_EQ(Ask(Request(3))["HOME_PB_RESULT"], Parsed(R"({"PB_RECORD_TIME":"2024-05-01 09:00:00", "SEQ_READ":550.5,
        "SEQ_WRITE":520.0, "RAND_READ":98000.0, "RAND_WRITE":88000.0, "TEST_RANGE":1073741824, "MEASUREMENT_COUNT":5,
        "VOL_NAME":"Unknown", "CAPACITY":5000000000})"));
}

TEST_F(LastRuns, ReportsABenchmarkLogThatIsDamagedOrInUse) {
    const char* error = "{\"DISK_INDEX\":0,\"HOME_ERROR_TYPE\":7,\"IS_NEED_UPDATE\":false,\"RESP_TYPE\":0}\n";
    Start();
    // Cut off, not an object, and an entry that is not an object: a direct request reports an
    // error for each, while the panel just shows 0.
    for (const char* log : {R"({"LOG_INFO":[)", "[1]", R"({"LOG_INFO":[7]})"}) {
        PutFile(BenchmarkLogPath(), log);
        EXPECT_EQ(AskText(Request(3)), error) << log;
        EXPECT_EQ(Panel()["lastPB"], 0) << log;
    }

    PutRuns("");
    // The log itself is valid here. The handle stays open during the request, and Windows answers
    // with 32, a sharing violation.
    const Handle writer = OpenFileForMode(BenchmarkLogPath(), kReadExisting);
    EXPECT_EQ(AskText(Request(3)), error);
    EXPECT_THAT(Logged(), HasSubstr("Fail to read existing PB Log file with error code [32]"));
}

TEST_F(LastRuns, PanelTellsTheAgeOfTheLastRunsAndTheReservedShare) {
    auto& large = computer.Add<sim::SataDrive>(
        sim::DriveSetup{.model = "Velmora SSD S410", .serial = "S2", .capacity = 1024 * sim::kGiB});
    // Leaves 64 of 1024 GiB outside the volume, 6.25 percent, which is given as 6.
    sim::AddVolume(large, {.letter = L'D'}, {.length = 960 * sim::kGiB});
    computer.clock.SetZoneOffset(1h);
    computer.clock.SetSummerTime(true);
    // Record times are local. At two hours ahead of UTC, 11:00 is 09:00 UTC, 3600 seconds before
    // kStart.
    PutRuns(Run("S2", R"("RECORD_TIME":"2023-01-01 00:00:00")") + "," +
            Run("S2", R"("RECORD_TIME":"2024-05-01 11:00:00")"));
    // For diagnoses the drive's first entry counts, 120 seconds old, although a later entry is
    // newer. Benchmarks go by the last one.
    PutDiagnoses(Diagnosis("S1", kStart - 5) + "," + Diagnosis("S2", kStart - 120) + "," + Diagnosis("S2", kStart - 9));
    Start();
    EXPECT_EQ(Panel(1), Parsed(R"({"lastDIS":120, "lastPB":3600, "op":6, "po":7, "result":0})"));

    // Without this library the share is null, not 0, so it cannot be mistaken for a drive with
    // nothing reserved.
    const HiddenFile missing(L"Istrel.dll");
    EXPECT_EQ(Panel(1)["op"], Json::Value());
}

TEST_F(LastRuns, PanelGivesNoAgeForATimeThatIsUnreadableOrStillToCome) {
    Start();
    // Both times lie one minute ahead of the clock and must give 0, not a negative age.
    PutRuns(Run("S1", R"("RECORD_TIME":"2024-05-01 10:01:00")"));
    PutDiagnoses(Diagnosis("S1", kStart + 60));
    EXPECT_EQ(Panel()["lastPB"], 0);
    EXPECT_EQ(Panel()["lastDIS"], 0);

    // The "T" between date and time is enough to make the record unreadable. As the panel shows 0
    // in every case here, only the log tells the reasons apart.
    PutRuns(Run("S1", R"("RECORD_TIME":"2024-05-01T09:00:00")"));
    PutFile(DiagnosisHistoryPath(), "{");
    EXPECT_EQ(Panel()["lastPB"], 0);
    for (const char* line :
         {"Record date is future than now", "Time's format is not matched.", "Failed to get timestamp for DIS"}) {
        EXPECT_THAT(Logged(), HasSubstr(line));
    }
}

}  // namespace
}  // namespace ostrivan::test
