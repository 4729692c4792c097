#include "common/json.h"
#include "common/log.h"
#include "common/text.h"
#include "sim/ata/sata_drive.h"
#include "sim/ata/usb_drive.h"
#include "sim/folder_security.h"
#include "sim/nvme/nvme_drive.h"
#include "sim/volume.h"
#include "standins/diskspd/script.h"
#include "tests/support/feature_test.h"
#include "tests/support/hidden_file.h"
#include "tests/support/planted_data_folder.h"

namespace ostrivan::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr char kRefused[] = "{\"RESP_TYPE\":11}\n";
constexpr wchar_t kDiskSpd[] = L"diskspd.exe";

std::string Error(int description) {
    return Format("{\"PB_ERROR_DESC\":%d,\"RESP_TYPE\":0}\n", description);
}

std::string InfoRequest(int disk) {
    return Format(R"({"PB_CMD_TYPE":1,"PB_DEV_INFO":{"DEVINDEX":%d}})", disk);
}

// The number of runs is a text that goes into the request unquoted, so that a test can also send
// something that is not a number.
struct Options {
    int disk = 0;
    const char* volume = "D";
    const char* runs = "1";
    uint64_t range = 2097152;
};

// The four kinds differ in block size, queue depth and thread count, so settings handed to the
// wrong kind would show in the command lines.
std::string StartRequest(const Options& options = {}) {
    return Format(R"({"PB_CMD_TYPE":2,"PB_DEV_INFO":{"DEVINDEX":%d,"options":{"vol":"%s","runs":%s,"range":%llu,
        "sr":{"bs":131072,"qd":32,"th":1},"sw":{"bs":65536,"qd":16,"th":2},
        "rr":{"bs":4096,"qd":8,"th":4},"rw":{"bs":8192,"qd":6,"th":3}}}})",
                  options.disk, options.volume, options.runs, options.range);
}

// Gives the speeds in the order in which a run measures them: sequential read, random read,
// sequential write, random write. The request lists its kinds in another order.
std::vector<double> Speeds(const Json::Value& event) {
    const Json::Value& run = event["PB_RESULT"]["PB_LATEST"];
    return {run["SEQ_READ"].asDouble(), run["RAND_READ"].asDouble(), run["SEQ_WRITE"].asDouble(),
            run["RAND_WRITE"].asDouble()};
}

class Benchmark : public FeatureTest {
protected:
    // The history is kept in a file in this folder, so without the removal one test would find the
    // results of another.
    Benchmark() { RemoveTree(GetDataFolder()); }

    void TearDown() override {
        // Stops a run that a test may have left hanging. The checks for leftover files and
        // programs come last, once the fixture below has been taken down.
        Send(R"({"PB_CMD_TYPE":5})");
        FeatureTest::TearDown();
        EXPECT_THAT(FindFiles(L"D:\\*"), IsEmpty());
        EXPECT_FALSE(ProgramRuns(kDiskSpd));
    }

    // Up to and including the one that ends the run.
    std::vector<Json::Value> EventsOfRun() {
        std::vector<Json::Value> events;
        // Types 0, 4 and 7 end a run; everything before them, such as progress and partial
        // results, is collected on the way. The -1 just lets the loop begin.
        for (int type = -1; type != 0 && type != 4 && type != 7; type = events.back()["RESP_TYPE"].asInt()) {
            events.push_back(replies.Next());
        }
        return events;
    }

    Json::Value RunToItsEnd(const Options& options = {}) {
        // The acceptance has to be taken first, or it would be counted among the events of the
        // run.
        EXPECT_EQ(Ask(StartRequest(options))["RESP_TYPE"], 8);
        return EventsOfRun().back();
    }

    std::string LogText() const { return ReadTextFile(logPath).value_or("missing"); }

    sim::NvmeDrive& drive =
        computer.Add<sim::NvmeDrive>(sim::DriveSetup{.model = "M", .serial = "SERIAL-OF-20-LETTERS"});
    // Refers to the drive above, which therefore has to be declared first.
    sim::Volume& data = sim::AddVolume(drive, {.letter = L'D', .label = L"Data"}, {.length = 10 * sim::kGiB});
    standins::DiskSpdScript diskSpd;
    const std::wstring logPath = GetDataFolder() + L"\\PB\\PB_LOG.txt";
};

TEST_F(Benchmark, DescribesADiskWithoutItsLockedVolumes) {
    // The locked volume still counts in VOLUME_CNT, which is 2, but is left out of volList.
    sim::AddVolume(drive, {.letter = L'E', .protectionStatus = 2});
    Start(L"Quenlo.dll");

    const Json::Value reply = Ask(InfoRequest(0));
    EXPECT_EQ(reply["RESP_TYPE"], 1);
    EXPECT_EQ(reply["PB_DEV_INFO"], Parsed(R"({"DISK_INDEX":0,"DISK_CNT":1,"VOLUME_CNT":2,"INTERFACE_TYPE":2,
        "MODEL":"M","SERIAL_NO":"SERIAL-OF-20-LETTERS","IS_DRIVE_LOCKED":false,"IS_ALL_VOLUMES_LOCKED":false,
        "volList":[{"VOL_NAME":"(D:) Data","CAPACITY":10737418240}],
        "defaultOptions":{"runs":5,"range":1073741824,"sr":{"bs":131072,"qd":32,"th":1},
            "sw":{"bs":131072,"qd":32,"th":1},"rr":{"bs":4096,"qd":32,"th":4},"rw":{"bs":4096,"qd":32,"th":4}}})"));
    // The fallback is 1, so a null here means that the member is present and null; a missing one
    // would give 1.
    EXPECT_EQ(reply["PB_RESULT"].get("PB_RECORD", 1), Json::Value());

    data.protectionStatus = 2;
    // The lock set on the volume is seen after the service has scanned again.
    service.Scan();
    EXPECT_EQ(Ask(InfoRequest(0))["PB_DEV_INFO"]["IS_ALL_VOLUMES_LOCKED"], true);
}

// As a start for it is: the interface waits for an answer. A client may ask again and again: the line is written once.
TEST_F(Benchmark, RefusesToDescribeADiskThatIsNotThere) {
    service.requestSession = 1;
    Start(L"Quenlo.dll");
    for (const int absent : {1, 77, 77, 255}) EXPECT_EQ(AskText(InfoRequest(absent)), kRefused) << absent;
    const std::string logged = Logged();
    const std::string line = "Disk object not found.";
    EXPECT_THAT(logged, testing::ContainsRegex("Quenlo::_RequestPBDiskInfo \\d+ Disk object not found\\."));
    // First and last occurrence being the same means one line for all four requests, although they
    // name three different disks. The check before it rules out that there is none at all.
    EXPECT_EQ(logged.find(line), logged.rfind(line)) << "written once";
}

TEST_F(Benchmark, TakesTheDefaultOptionsFromTheProfileOrTheKindOfDisk) {
    auto& usb = computer.Add<sim::UsbDrive>();
    auto& highEnd = computer.Add<sim::NvmeDrive>(sim::DriveSetup{.model = "Velmora SSD N780 2TB"});
    Start(L"Quenlo.dll");
    // The numbers 1 to 12 fill block, queue and threads of the four kinds in turn. The last value
    // packs two: its low half, 0xD, gives 13 runs, and its high half, 0xE, a range of 14.
    service.GetDIM()->SetValueBlock(service.IndexOf(drive), 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0xE'0000'000D);
    const auto optionsOf = [&](sim::Drive& disk) {
        return Ask(InfoRequest(service.IndexOf(disk)))["PB_DEV_INFO"]["defaultOptions"];
    };

    EXPECT_EQ(optionsOf(drive), Parsed(R"({"runs":13,"range":14,"sr":{"bs":1,"qd":2,"th":3},"sw":{"bs":4,"qd":5,"th":6},
        "rr":{"bs":7,"qd":8,"th":9},"rw":{"bs":10,"qd":11,"th":12}})"));
    // No profile was set for the other two disks, so their kind decides: the USB drive gets a
    // range of 50 MiB and one thread, the fast model 16 threads.
    EXPECT_EQ(optionsOf(usb)["range"], 52428800);
    EXPECT_EQ(optionsOf(usb)["rr"]["th"], 1);
    EXPECT_EQ(optionsOf(highEnd)["rw"]["th"], 16);
}

TEST_F(Benchmark, MeasuresTheFourKindsAndStoresTheResult) {
    Start(L"Quenlo.dll");
    // Each step holds two numbers for one start of the program. The sequential kinds report the
    // first. The random ones turn it into operations, 100 * 1000000 / 4096 = 24414, and take the
    // second when the first is 0, as with 777.
    diskSpd.Set("100 7;100 7;300 7;0 777");
    ASSERT_EQ(AskText(StartRequest()), "{\"DISK_INDEX\":0,\"RESP_TYPE\":8}\n");
    const std::vector<Json::Value> events = EventsOfRun();

    // Random kinds add -r and writes add -w100 with -Z at their own block size. The range comes
    // last and is the same for all four.
    EXPECT_THAT(diskSpd.Runs(),
                ElementsAre("-b131072 -d5 -o32 -t1 -W0 -S -w0 2097152", "-b4096 -d5 -o8 -t4 -W0 -r -S -w0 2097152",
                            "-b65536 -d5 -o16 -t2 -W0 -S -w100 -Z65536 2097152",
                            "-b8192 -d5 -o6 -t3 -W0 -r -S -w100 -Z8192 2097152"));
    std::vector<std::vector<double>> measured;
    std::vector<int> percents;
    for (const Json::Value& event : events) {
        if (event["RESP_TYPE"] == 12) measured.push_back(Speeds(event));
        if (event["RESP_TYPE"] == 5) percents.push_back(event["PROGRESS"].asInt());
    }
    // A speed that has not been measured yet is reported as -1, and each partial result repeats
    // the ones before it.
    EXPECT_THAT(measured, ElementsAre(ElementsAre(100, -1, -1, -1), ElementsAre(100, 24414, -1, -1),
                                      ElementsAre(100, 24414, 300, -1), ElementsAre(100, 24414, 300, 777)));
    // The steps are eighths of 100 with the fraction dropped: three eighths are 37.5 and appear as
    // 37. The matcher counts repeats, so 0 has to come at least twice.
    EXPECT_THAT(percents, testing::IsSupersetOf({0, 0, 12, 25, 37, 50, 62, 75, 87}));
    EXPECT_TRUE(std::ranges::is_sorted(percents));
    EXPECT_EQ(std::ranges::count(percents, 100), 1);
    // The end has a fixed order: no time left, then 100 percent, then the result, so a client sees
    // the bar full before the run is over.
    EXPECT_EQ(events.end()[-3], Parsed(R"({"REMAIN_TIME":0,"RESP_TYPE":10})"));
    EXPECT_EQ(events.end()[-2], Parsed(R"({"PROGRESS":100,"RESP_TYPE":5})"));
    EXPECT_EQ(events.back()["RESP_TYPE"], 4);

    Json::Value stored = Parsed(LogText());
    // The time of the run is the one part of the record that cannot be known beforehand.
    stored["LOG_INFO"][0]["LATEST_DATA"].removeMember("RECORD_TIME");
    EXPECT_EQ(stored, Parsed(R"({"LOG_INFO":[{"MODEL_NAME":"M","SERIAL_NO":"SERIAL-OF-20-LETTERS","LATEST_DATA":{
        "SEQ_READ":100.0,"RAND_READ":24414.0,"SEQ_WRITE":300.0,"RAND_WRITE":777.0,
        "TEST_RANGE":2097152,"MEASUREMENT_COUNT":1,"VOL_NAME":"(D:) Data","CAPACITY":10737418240,
        "SEQ_READ_CHUNK_SIZE":131072,"SEQ_READ_QUEUE_DEPTH":32,"SEQ_READ_THREAD_COUNT":1,
        "SEQ_WRITE_CHUNK_SIZE":65536,"SEQ_WRITE_QUEUE_DEPTH":16,"SEQ_WRITE_THREAD_COUNT":2,
        "RAND_READ_CHUNK_SIZE":4096,"RAND_READ_QUEUE_DEPTH":8,"RAND_READ_THREAD_COUNT":4,
        "RAND_WRITE_CHUNK_SIZE":8192,"RAND_WRITE_QUEUE_DEPTH":6,"RAND_WRITE_THREAD_COUNT":3}}]})"));
    // Asked afterwards, the service gives the same result that ended the run.
    EXPECT_EQ(Ask(InfoRequest(0))["PB_RESULT"], events.back()["PB_RESULT"]);
}

TEST_F(Benchmark, TakesTheBestRunButTheFirst) {
    Start(L"Quenlo.dll");
    // Of 900, 500 and 400 the first is dropped and the best of the rest is 500. The last step then
    // repeats for the other kinds: 5 for the random ones, and 0 for the sequential write.
    diskSpd.Set("900 1;500 1;400 1;0 5");
    EXPECT_THAT(Speeds(RunToItsEnd({.runs = "3"})), ElementsAre(500, 5, 0, 5));
}

// A busy machine can fail the interpreter's start of the program, which the interpreter reports with exit code 9009.
// Such a start reaches no program, so the attempts are counted in the log, where each has its line, or, as a failure
// that a client's request meets again within a minute, is counted in the line that says how many more were like it.
TEST_F(Benchmark, StartsTheProgramAgainWhenTheInterpreterCouldNotStartIt) {
    const auto attempts = [&] {
        computer.clock.Advance(std::chrono::minutes(1));
        LOG_INFO(L"the attempts held back are counted now");
        int count = 0;
        for (const std::string& line : Split(Logged(), '\n')) {
            if (!Contains(line, "could not start DiskSpd, attempt")) continue;
            const size_t more = line.find(" (and ");
            // The line itself counts as one, and the number after " (and ", six characters further
            // on, is added: a line with "(and 3" stands for four attempts.
            count += 1 + (more == std::string::npos ? 0 : std::stoi(line.substr(more + 6)));
        }
        return count;
    };
    Start(L"Quenlo.dll");
    // Four steps fail and four deliver, so the program is started eight times for four
    // measurements. 200 becomes 200 * 1000000 / 4096 = 48828, and 400 becomes 97656; both random
    // kinds are divided by 4096.
    diskSpd.Set("exit 9009;exit 9009;100 7;exit 9009;200 7;300 7;exit 9009;400 7");
    EXPECT_THAT(Speeds(RunToItsEnd()), ElementsAre(100, 48828, 300, 97656));
    EXPECT_EQ(diskSpd.Runs().size(), 8u);

    // The log still holds the attempts of the first run, so just the difference belongs to the
    // second.
    const int before = attempts();
    diskSpd.Set("exit 9009");
    EXPECT_EQ(WriteJson(RunToItsEnd()), Error(1));
    EXPECT_EQ(attempts() - before, 5);
    // An upper bound and not an exact count, because a start that really fails leaves no trace in
    // the script.
    EXPECT_LE(diskSpd.Runs().size(), 5u);
    EXPECT_THAT(Logged(), HasSubstr("DiskSpd terminated with exit code: 9009"));
}

TEST_F(Benchmark, KeepsAYearOfHistoryAndWhatItDoesNotKnow) {
    PutFile(logPath, R"({"OTHER":[1],"LOG_INFO":[{"MODEL_NAME":"M","SERIAL_NO":"another"},
        {"MODEL_NAME":"M","SERIAL_NO":"SERIAL-OF-20-LETTERS",
         "LATEST_DATA":{"RECORD_TIME":"2024-03-01 10:00:01","SEQ_READ":11,"TEST_RANGE":-1},
         "RECORDED_DATA":[{"RECORD_TIME":"2024-03-01 10:00:00"},{"RECORD_TIME":"2025-03-01 10:00:01"},
                          {"RECORD_TIME":"2025-3-1 09:00:00"},{"RECORD_TIME":"2025-03-01 10:00:00"}]}]})");
    Start(L"Quenlo.dll");
    computer.clock.Stop();
    computer.clock.SkipPauses(true);
    computer.clock.Set(1740823200 - 15);  // the three pauses lead to 2025-03-01 10:00:00

    const Json::Value result = RunToItsEnd()["PB_RESULT"];
    EXPECT_EQ(result["PB_LATEST"]["PB_RECORD_TIME"], "2025-03-01 10:00:00");
    // The record that was the latest before this run now leads the history.
    const Json::Value& earlier = result["PB_RECORD"][0];
    EXPECT_EQ(earlier["SEQ_READ"], 11.0);
    // The stored range of -1 is shown to the client as 1 GiB, and a missing volume name as
    // "Unknown"; the file itself keeps the -1.
    EXPECT_EQ(earlier["TEST_RANGE"], 1073741824);
    EXPECT_EQ(earlier["VOL_NAME"], "Unknown");

    const Json::Value log = Parsed(LogText());
    // A year back from the run is 2024-03-01 10:00:00. The record of that very second is dropped
    // and the one a second later stays. Also dropped are the record dated a second after the run
    // and the one whose date is not written with two digits; the one at the very time of the run
    // stays.
    EXPECT_EQ(log["LOG_INFO"][1]["RECORDED_DATA"],
              Parsed(R"([{"RECORD_TIME":"2024-03-01 10:00:01","SEQ_READ":11,"TEST_RANGE":-1},
                         {"RECORD_TIME":"2025-03-01 10:00:00"}])"));
    EXPECT_EQ(log["LOG_INFO"][0], Parsed(R"({"MODEL_NAME":"M","SERIAL_NO":"another"})"));
    EXPECT_EQ(log["OTHER"], Parsed("[1]"));
    EXPECT_THAT(LogText(), testing::EndsWith("}\r\n"));
}

TEST_F(Benchmark, NeverUsesAFolderThatWasThereBeforeItsRun) {
    Start(L"Quenlo.dll");
    computer.clock.Stop();
    computer.clock.SkipPauses(true);
    // The run names its folder after the tick count in hexadecimal. With the clock stopped, the
    // name can be worked out and taken beforehand.
    const auto tick = static_cast<uint32_t>(computer.clock.Ticks().count());
    const std::string name = Format("OstrivanPerf%x", tick);
    const std::wstring planted = L"D:\\" + Utf8ToWide(name);
    // Both files that a run might write are planted, so using the folder would change at least one
    // of them.
    for (const std::string& file : {std::string("result.txt"), name + ".dat"}) {
        PutFile(planted + L"\\" + Utf8ToWide(file), "someone else's");
    }

    EXPECT_EQ(RunToItsEnd()["RESP_TYPE"], 4);
    EXPECT_EQ(diskSpd.Runs().size(), 4u);
    const auto entries = FindFiles(L"D:\\*");
    ASSERT_EQ(entries.size(), 1u) << "the run removed its own folder";
    EXPECT_EQ(planted, L"D:\\" + std::wstring(entries[0].cFileName));
    for (const auto& file : FindFiles(planted + L"\\*")) {
        EXPECT_EQ(ReadTextFile(planted + L"\\" + file.cFileName), "someone else's");
    }
    EXPECT_EQ(FindFiles(planted + L"\\*").size(), 2u);
    // With the first name taken, the run goes on to the next number. The path is in lower case
    // because the simulated security keeps it that way.
    const std::wstring made = Utf8ToWide(Format("d:\\ostrivanperf%x", tick + 1));
    EXPECT_THAT(computer.Component<sim::FolderSecurity>().ProtectedFolders(), testing::Contains(made))
        << "the service's alone";
    // The test removes its own folder, as TearDown demands an empty volume.
    RemoveTree(planted);
}

TEST_F(Benchmark, KeepsItsLogInAFolderOfItsOwnAndNeverInALink) {
    auto& security = computer.Component<sim::FolderSecurity>();
    const std::wstring folder = GetDataFolder() + L"\\PB";
    const std::string refused = "Failed to create the directory, path: " + WideToUtf8(folder);
    Start(L"Quenlo.dll");
    RunToItsEnd();
    EXPECT_TRUE(security.IsProtected(folder));
    EXPECT_THAT(Logged(), Not(HasSubstr(refused))) << "the service's own folder is used again";
    // The second run meets the folder made by the first and must recognise it as the service's
    // own.
    EXPECT_EQ(RunToItsEnd()["RESP_TYPE"], 4);
    EXPECT_THAT(Logged(), Not(HasSubstr(refused)));

    {
        const PlantedDataFolder planted;
        // The run still completes and gives its result; just the storing is given up, and nothing
        // arrives where the planted folder leads.
        EXPECT_EQ(RunToItsEnd()["RESP_TYPE"], 4);
        EXPECT_THAT(planted.Reached(), IsEmpty());
        EXPECT_THAT(Logged(), HasSubstr(refused));
    }

    // Whoever made the folder may have let anyone change what is in it.
    RemoveTree(folder);
    ASSERT_TRUE(CreateFolders(folder));
    security.madeByUsers = {sim::FullLowerPath(folder)};
    EXPECT_EQ(RunToItsEnd()["RESP_TYPE"], 4);
    // The history is not written into a folder that a user made, even though the run ends
    // normally.
    EXPECT_THAT(FindFiles(folder + L"\\*"), IsEmpty());
}

TEST_F(Benchmark, CompletesAndLeavesTheLogAloneWhenItCannotBeUpdated) {
    auto& other = computer.Add<sim::SataDrive>();
    sim::AddVolume(other, {.letter = L'E'});
    Start(L"Quenlo.dll");
    const Options first{.disk = service.IndexOf(drive)};
    RunToItsEnd(first);
    // The first run has no predecessor. The second turns it into the one earlier record expected
    // here.
    ASSERT_EQ(RunToItsEnd(first)["PB_RESULT"]["PB_RECORD"].size(), 1u);

    const std::string history = LogText();
    // This handle lets others read the file but not write it, so the history can be loaded while
    // the update fails.
    Handle reader(CreateFileW(logPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    // A lower-case drive letter is accepted.
    const Json::Value end = RunToItsEnd({.disk = service.IndexOf(other), .volume = "e"});
    EXPECT_EQ(end["RESP_TYPE"], 4);
    EXPECT_TRUE(end["PB_RESULT"]["PB_RECORD"].isNull()) << "that was the other disk's history";
    EXPECT_EQ(LogText(), history);
    // The test could not overwrite the file itself while this handle is open.
    reader.reset();

    // Valid JSON, but an array where an object is expected; the service leaves it as it is and
    // does not start a new history over it.
    PutFile(logPath, "[]");
    EXPECT_EQ(RunToItsEnd(first)["RESP_TYPE"], 4);
    EXPECT_EQ(LogText(), "[]");
    EXPECT_THAT(Logged(), HasSubstr("Failed to store Performance Benchmark Result to Local File"));
}

TEST_F(Benchmark, StopsAHangingProgramAndCanStartAgainAtOnce) {
    Start(L"Quenlo.dll");
    diskSpd.Set("hang;100 7");
    Send(StartRequest());
    // The stop is sent once the program is known to be running, so it has to end a program and not
    // just a run that is about to begin.
    ASSERT_TRUE(Eventually([&] { return diskSpd.Runs().size() == 1; }));
    Send(R"({"PB_CMD_TYPE":5})");
    Send(StartRequest());

    replies.Await("RESP_TYPE", 9);
    const std::vector<Json::Value> stopped = EventsOfRun();
    EXPECT_EQ(stopped.back(), Parsed(R"({"RESP_TYPE":7})"));
    // A stopped run must not look complete on its way out.
    EXPECT_THAT(stopped, testing::Not(testing::Contains(Parsed(R"({"PROGRESS":100,"RESP_TYPE":5})"))));
    // The second start was sent without waiting for the first run to end, and it is accepted right
    // after that end.
    EXPECT_EQ(replies.Next()["RESP_TYPE"], 8);
    const Json::Value end = EventsOfRun().back();
    EXPECT_EQ(end["RESP_TYPE"], 4);
    EXPECT_TRUE(end["PB_RESULT"]["PB_RECORD"].isNull()) << "a stopped run is not stored";
}

// Waiting for the run would keep the stop behind the start, and a run can last for days.
TEST_F(Benchmark, RefusesAStartDuringARunAndStopsTheRunWhenUnloaded) {
    Start(L"Quenlo.dll");
    diskSpd.Set("hang");
    EXPECT_EQ(Ask(StartRequest())["RESP_TYPE"], 8);
    ASSERT_TRUE(Eventually([&] { return diskSpd.Runs().size() == 1; }));

    // Ends the hanging program from outside. It goes to ComesBackSoon together with a call that
    // must return while that program is still running.
    const auto endTheProgram = [] { ProgramRuns(kDiskSpd, /*end=*/true); };
    EXPECT_TRUE(ComesBackSoon([&] { Send(StartRequest()); }, endTheProgram)) << "the start waited for the run";
    EXPECT_EQ(replies.Await("RESP_TYPE", 11), Parsed(kRefused));
    EXPECT_TRUE(ComesBackSoon([&] { Unload(); }, endTheProgram)) << "unloading waited";
    EXPECT_EQ(EventsOfRun().back(), Parsed(R"({"RESP_TYPE":7})"));
    EXPECT_EQ(diskSpd.Runs().size(), 1u);
    // TearDown sends one more request, so the library is loaded again.
    Load(L"Quenlo.dll");
}

TEST_F(Benchmark, LeavesNothingBehindWheneverTheStopComes) {
    Start(L"Quenlo.dll");
    diskSpd.Set("hang");
    // The growing delays let the stop arrive at different points of the run, from before the
    // program has started to while it hangs.
    for (const DWORD delay : {0, 2, 5, 10, 20, 40, 80, 160}) {
        Send(StartRequest());
        Sleep(delay);
        // An object without a command ends the run as well, but is answered with type 3 and not
        // with the 9 of a real stop.
        Send("{}");
        replies.Await("RESP_TYPE", 3);
        EXPECT_EQ(EventsOfRun().back()["RESP_TYPE"], 7);
        EXPECT_FALSE(ProgramRuns(kDiskSpd)) << delay;
        EXPECT_THAT(FindFiles(L"D:\\*"), IsEmpty()) << delay;
    }
}

TEST_F(Benchmark, RefusesABadRequestWithoutStartingAnything) {
    auto& empty = computer.Add<sim::NvmeDrive>();
    sim::AddVolume(computer.Add<sim::NvmeDrive>(), {.letter = L'E'});
    Start(L"Quenlo.dll");
    // This run shows that index 2 and volume E are valid together, so the refusal of E below is
    // due to its being on another disk.
    RunToItsEnd({.disk = 2, .volume = "E"});
    diskSpd.Set("100 7");

    // A request that is malformed or out of bounds gets the plain refusal: 0 and 101 runs are both
    // outside, and index 3 is one past the last disk. A well-formed one that cannot be carried out
    // gets an error instead: 0 for a disk without a volume, 3 for a volume that is not on the
    // disk.
    const std::pair<std::string, std::string> cases[] = {
        {"nonsense", kRefused},
        {R"({"PB_CMD_TYPE":1})", kRefused},
        {R"({"PB_CMD_TYPE":3})", kRefused},
        {R"({"PB_CMD_TYPE":"2"})", kRefused},
        {R"({"PB_CMD_TYPE":2,"PB_DEV_INFO":[1]})", kRefused},
        {StartRequest({.disk = 3}), kRefused},
        {StartRequest({.runs = "0"}), kRefused},
        {StartRequest({.runs = "101"}), kRefused},
        {StartRequest({.runs = "1000000"}), kRefused},
        {StartRequest({.runs = "\"1\""}), kRefused},
        {StartRequest({.disk = service.IndexOf(empty)}), Error(0)},
        {StartRequest({.volume = "E"}), Error(3)},
        {StartRequest({.volume = ""}), Error(3)},
    };
    for (const auto& [request, reply] : cases) EXPECT_EQ(AskText(request), reply) << request;
    // Each setting of each kind of test, just past its bound: a block of 64 MiB, a queue of 1024, 64 threads.
    const std::pair<const char*, uint64_t> pastTheBounds[] = {{"bs", 64 * sim::kMiB + 1}, {"qd", 1025}, {"th", 65}};
    for (const char* kind : {"sr", "sw", "rr", "rw"}) {
        for (const auto& [setting, value] : pastTheBounds) {
            // Every case begins with a fresh valid request and changes one setting, so the refusal
            // can have no other cause.
            Json::Value request = ParseJson(StartRequest()).value();
            request["PB_DEV_INFO"]["options"][kind][setting] = Json::UInt64(value);
            EXPECT_EQ(AskText(WriteJson(request)), kRefused) << kind << " " << setting;
        }
    }
    // The request is the same one that other tests start a run with; now the arbiter alone makes
    // the difference.
    service.Arbiter().allowsStart = false;
    EXPECT_EQ(AskText(StartRequest()), kRefused);
    // Setting the script after the first run began a new list, so none of these requests has
    // reached the program.
    EXPECT_THAT(diskSpd.Runs(), IsEmpty());
    EXPECT_THAT(replies.TakeAll(), IsEmpty());
}

TEST_F(Benchmark, SaysWhyARunFailedAndStoresNothing) {
    Start(L"Quenlo.dll");
    for (const auto& [error, description] : {std::pair(2, 3), {3, 3}, {5, 5}, {1005, 4}, {21, 1}}) {
        // The error that asking for the free space gives decides the description; 2 and 3 share
        // one.
        data.spaceError = error;
        EXPECT_EQ(WriteJson(RunToItsEnd()), Error(description)) << error;
    }
    data.spaceError = 0;
    // The volume has 10 GiB, yet the answer is 1 and not the 2 of too little space: it is the
    // range itself that is not accepted.
    EXPECT_EQ(WriteJson(RunToItsEnd({.range = 4 * sim::kGiB + sim::kMiB})), Error(1));
    // One byte less than the range of 2097152. Exactly that many, as set further down, are enough
    // for the run to reach the program.
    data.SetFreeBytes(2097151);
    EXPECT_EQ(WriteJson(RunToItsEnd()), Error(2));
    EXPECT_THAT(diskSpd.Runs(), IsEmpty());

    data.SetFreeBytes(2097152);
    // "100" lacks the second number, so the program ends well but its result cannot be read.
    for (const auto& [step, line] : {std::pair("exit 1", "exit code: 1"), {"100", "Invalid result file format"}}) {
        diskSpd.Set(step);
        EXPECT_EQ(WriteJson(RunToItsEnd()), Error(1));
        EXPECT_THAT(Logged(), HasSubstr(line));
    }
    const HiddenFile program(L"diskspd.exe");
    EXPECT_EQ(WriteJson(RunToItsEnd()), Error(1));
    EXPECT_THAT(Logged(), testing::ContainsRegex("Holdane PerfBenchManager::_ExecAndWait \\d+ DiskSpd is not exists"));
    // No run of this test has succeeded, so the history file has not even been created.
    EXPECT_FALSE(PathExists(logPath));
}

}  // namespace
}  // namespace ostrivan::test
