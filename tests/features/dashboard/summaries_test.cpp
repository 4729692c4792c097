// The summary files, over simulated half hours.
#include "tests/features/dashboard/dashboard_fixture.h"

namespace ostrivan::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

constexpr int kFileCycle = 1800;

class Summaries : public Dashboard {
protected:
    Summaries() { PutFile(InDataFolder(L"VIZOzurer"), "132960960000000000"); }  // 2022-05-04, minute 27527040

    static std::string Content(const wchar_t* name) { return ReadTextFile(InDataFolder(name)).value_or("missing"); }
    static Json::Value Inner(const Json::Value& text) { return Parsed(text.asString()); }
    static Json::Value Entry(const wchar_t* name, const char* disk) { return Inner(Parsed(Content(name))[disk]); }
};

TEST_F(Summaries, ContinueFromHalfHourToHalfHourWithoutCountingAMinuteTwice) {
    drive.model = "Dunmarr Spinner";
    auto& makers = computer.Add<sim::SataDrive>(sim::DriveSetup{.model = "Velmora SSD S410", .serial = "S2"});
    makers.SetRecording(false);
    SetTemperature(makers, 30);
    counters.Set(makers, L"Disk Reads/sec", 100);
    Start();
    service.GetDIM()->SetValuePair(1, 60, 70);
    StartMonitor();

    RunCycles(kFileCycle - 1);
    EXPECT_EQ(Content(L"RUZErer"), "missing");
    RunCycles(1);
    EXPECT_EQ(Content(L"RUZErer"),
              R"({"Disk1":"{\"avg_Temperature\":30.0,\"endtime\":28575991,\"highTempCount\":0,)"
              R"(\"max_Temperature\":30.0,\"min_Temperature\":30.0,\"model_name\":\"Velmora SSD S410\",)"
              R"(\"number_of_samples\":30,\"serial_number\":\"S2\",\"starttime\":27527040}\n"})"
              "\n");

    // The first new row still has one sample of 30 among its 61, which makes 90; the other 29 rows have 91.
    SetTemperature(makers, 91);
    counters.Set(makers, L"Disk Reads/sec", 300);
    counters.Set(makers, L"Disk Writes/sec", 8);
    RunCycles(kFileCycle);
    const Json::Value temperature = Entry(L"RUZErer", "Disk1");
    EXPECT_EQ(temperature["starttime"], 27527040);
    EXPECT_EQ(temperature["number_of_samples"], 60);
    EXPECT_EQ(temperature["min_Temperature"], 30.0);
    EXPECT_EQ(temperature["highTempCount"], 60 + 29 * 61);
    EXPECT_DOUBLE_EQ(temperature["avg_Temperature"].asDouble(), (30 * 30 + 90 + 29 * 91) / 60.0);

    const Json::Value performance = Entry(L"DEZArir", "Disk1");
    EXPECT_THAT(performance.getMemberNames(),
                ElementsAre("Avg_disk_queue_length", "Disk_read_per_sec", "Disk_transfer_pers_sec",
                            "Disk_writes_per_sec", "Perc_disk_read_time", "Perc_disk_write_time", "endtime",
                            "model_name", "serial_number", "starttime"));
    EXPECT_EQ(performance["Disk_read_per_sec"], R"({"avg":200.0,"max":300.0,"min":100.0,"number_of_samples":60})"
                                                "\n");
    // An earlier average of zero does not weigh in.
    EXPECT_EQ(Inner(performance["Disk_writes_per_sec"]),
              Parsed(R"({"avg":8.0, "max":8.0, "min":0.0, "number_of_samples":60})"));
}

TEST_F(Summaries, StartAfreshFromWhatIsDamagedIncompleteOrAnotherDrives) {
    const auto entry = [](const char* serial, const char* members) {
        return Format(R"({"model_name":"Velmora SSD S410","serial_number":"%s","starttime":5,"endtime":6%s})", serial,
                      members);
    };
    const char* whole =
        R"(,"min_Temperature":1,"max_Temperature":99,"avg_Temperature":2,"highTempCount":3,"number_of_samples":4)";
    Json::Value temperatures;
    temperatures["Disk0"] = entry("another", whole);
    temperatures["Disk1"] = entry("S2", R"(,"number_of_samples":4)");
    temperatures["Disk2"] = "{damaged";
    PutFile(InDataFolder(L"RUZErer"), WriteJson(temperatures));
    Json::Value performance;
    performance["Disk0"] = entry("S1", "");
    PutFile(InDataFolder(L"DEZArir"), WriteJson(performance));

    for (const char* serial : {"S2", "S3"}) {
        computer.Add<sim::SataDrive>(sim::DriveSetup{.model = "Velmora SSD S410", .serial = serial})
            .SetRecording(false);
    }
    counters.Set(drive, L"Disk Reads/sec", 100);
    Start();
    StartMonitor();
    RunCycles(kFileCycle, /*claims=*/3);

    for (const char* disk : {"Disk0", "Disk1", "Disk2"}) {
        const Json::Value fresh = Entry(L"RUZErer", disk);
        EXPECT_EQ(fresh["starttime"], 27527040) << disk;
        EXPECT_EQ(fresh["number_of_samples"], 30) << disk;
        EXPECT_EQ(fresh["min_Temperature"], 34.0) << disk;
    }
    EXPECT_EQ(Entry(L"DEZArir", "Disk0")["starttime"], 5);
    EXPECT_EQ(Inner(Entry(L"DEZArir", "Disk0")["Disk_read_per_sec"])["min"], 100.0);
    EXPECT_EQ(Entry(L"DEZArir", "Disk1")["starttime"], 27527040);
}

TEST_F(Summaries, LeaveOutADriveWhoseFileHasAnotherShapeOrWhoseStartIsUnreadable) {
    PutFile(InDataFolder(L"RUZErer"), "[1]");
    PutFile(InDataFolder(L"VIZOzurer"), "soon");
    Start();
    StartMonitor();
    RunCycles(kFileCycle);
    EXPECT_EQ(Content(L"RUZErer"), "null\n");
    EXPECT_EQ(Content(L"DEZArir"), "null\n");
    EXPECT_THAT(Logged(), testing::ContainsRegex("Pallux::GetTempDetails \\d+ Unexpected std exception, what: "));
}

TEST_F(Summaries, LeaveOutADriveWhosePreviousEntryHasAValueOfTheWrongType) {
    Json::Value temperatures;
    temperatures["Disk0"] = R"({"model_name":"Velmora SSD S410","serial_number":"S1","starttime":5,"endtime":6,)"
                            R"("min_Temperature":1,"max_Temperature":99,"avg_Temperature":2,"highTempCount":"many",)"
                            R"("number_of_samples":4})";
    PutFile(InDataFolder(L"RUZErer"), WriteJson(temperatures));
    Start();
    StartMonitor();
    RunCycles(kFileCycle);
    EXPECT_EQ(Content(L"RUZErer"), "null\n");
    EXPECT_THAT(Logged(), testing::ContainsRegex("Pallux::GetTempDetails \\d+ Unexpected std exception, what: "));
    EXPECT_THAT(Logged(), testing::Not(HasSubstr("Unexpected JSON exception")));
}

TEST_F(Summaries, AreNullWithoutAMonitoredDiskAndSurviveAReaderThatHoldsOne) {
    drive.model = "Dunmarr Spinner";
    PutFile(InDataFolder(L"RUZErer"), "held");
    const Handle reader = OpenFileForMode(InDataFolder(L"RUZErer"), kReadExisting);
    Start();
    StartMonitor();
    RunCycles(kFileCycle, /*claims=*/0);
    EXPECT_THAT(Logged(), HasSubstr("Failed to write data to file: 0x20"));
    EXPECT_EQ(Content(L"DEZArir"), "null\n");
}

}  // namespace
}  // namespace ostrivan::test
