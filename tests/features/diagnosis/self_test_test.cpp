/*
 * Runs drive self-tests through the feature DLL against one simulated SATA and two simulated NVMe
 * drives, and checks the JSON replies, the log and the history file that result. Requests 7 and 8
 * start a test and request 9 stops it; the run ends with a type 5 reply whose ERR_TYPE tells how
 * it went. Tests that act in the middle of a run first stop the simulated clock, step it to the
 * moment they need, and then call FinishRun(). A passing run also stamps the history, and trouble
 * with that file leaves the run's result as it is.
 */
#include "sim/folder_security.h"
#include "tests/features/diagnosis/diagnosis_test.h"
#include "tests/support/planted_data_folder.h"
#include "tests/support/unnamed_data_folder.h"

namespace ostrivan::test {
namespace {

using namespace std::chrono_literals;

class SelfTest : public DiagnosisTest {
protected:
    // The drives below are initialised before this body runs, so they are in the computer by the
    // time the DLL starts. Their order makes them disks 0, 1 and 2.
    SelfTest() { Start(L"Yelvan.dll"); }

    Json::Value FinishRun() {
        LetTimeRun();
        return replies.Await("RESP_TYPE", 5);
    }

    sim::SataDrive& sata = computer.Add<sim::SataDrive>(sim::DriveSetup{.model = "M", .serial = "S"});
    sim::NvmeDrive& tunnelled = computer.Add<sim::NvmeDrive>(sim::DriveSetup{}, sim::NvmeDriver::kInbox);
    sim::NvmeDrive& native = computer.Add<sim::NvmeDrive>(sim::DriveSetup{}, sim::NvmeDriver::kMaker);
};

TEST_F(SelfTest, FollowsAnAtaTestToItsEnd) {
    // The new test takes entry 0 of the log at the end, so this older failure is expected at entry
    // 1.
    sata.smart.LogSelfTest(sim::AtaSmart::kExtendedTest, sim::AtaSmart::kReadFailure, 12, 3456);
    const Events events = RunToItsEnd(8, 5);

    EXPECT_THAT(Percents(events), testing::IsSupersetOf({30, 70, 100}));
    // With less_equal, two equal neighbours count as unsorted, so the percentages must rise
    // strictly: 30, 70, 100 passes and 30, 30, 70 fails.
    EXPECT_TRUE(std::ranges::is_sorted(Percents(events), std::less_equal()));
    const Json::Value& end = events.back();
    EXPECT_EQ(end["SCAN_TYPE"], 2);
    EXPECT_EQ(end["ERR_TYPE"], 0);
    EXPECT_EQ(end["SELF_TEST_LOG_LIST"][0]["OPTION"], 0);
    EXPECT_EQ(end["SELF_TEST_LOG_LIST"][1], Parsed(R"({"OPTION":1,"STATUS":7,"POH":12,"FAILING_LBA":3456})"));
}

TEST_F(SelfTest, ReportsAFailedTestOnEveryRoad) {
    sata.smart.selfTestFailsAt = 5;
    sata.smart.extendedTestMinutes = 1;
    for (sim::NvmeDrive* drive : {&tunnelled, &native}) {
        drive->selfTest.nextOutcome = 7;
        drive->selfTest.extendedDuration = 20s;
        // Wider than 32 bits: cut short, it would come back as 0x80000002.
        drive->controller.health.powerOnHours = 0x1'8000'0002;
    }
    for (const int disk : {0, 1, 2}) {
        const Json::Value end = RunToItsEnd(7, 5, disk).back();
        EXPECT_EQ(end["SCAN_TYPE"], 3);
        EXPECT_EQ(end["ERR_TYPE"], 2) << disk;
        EXPECT_EQ(end["SELF_TEST_LOG_LIST"][0]["OPTION"], 1);
    }
    EXPECT_EQ(Facts(2)["SELF_TEST_LOG_LIST"][0]["POH"].asUInt64(), 0x1'8000'0002u);
}

TEST_F(SelfTest, AbortsTheTestOfTheDiskThatRunsIt) {
    for (const int disk : {0, 1, 2}) {
        computer.clock.Stop();
        Send(Request(8, disk));
        ASSERT_TRUE(computer.clock.Step(2s));
        // A request about another disk comes in between, so a stop sent to the disk last asked
        // about would miss the running test.
        Send(Request(0, (disk + 1) % 3));
        Send(Request(9));
        EXPECT_EQ(replies.Await("RESP_TYPE", 9),
                  Parsed(R"({"DISK_INDEX":255,"ERR_TYPE":0,"RESP_TYPE":9,"SCAN_TYPE":2})"));
        EXPECT_EQ(FinishRun()["ERR_TYPE"], 3) << disk;
    }
    EXPECT_EQ(History(), "missing");
}

// Waiting for the test would keep the stop behind the start, for as long as the test takes.
TEST_F(SelfTest, RefusesAStartDuringATestAndAbortsTheTestWhenUnloaded) {
    sata.smart.extendedTestMinutes = 10;
    computer.clock.Stop();
    EXPECT_EQ(Ask(Request(7))["RESP_TYPE"], 8);
    ASSERT_TRUE(computer.clock.Step(2s));

    // The clock stands still, so a start that queued behind the running test could not return
    // until the second callback lets time run.
    EXPECT_TRUE(ComesBackSoon([&] { EXPECT_EQ(Send(Request(8)), 2); }, [&] { LetTimeRun(); }))
        << "the start waited for the test";
    EXPECT_EQ(replies.Await("RESP_TYPE", 10),
              Parsed(R"({"DISK_INDEX":255,"ERR_TYPE":5,"RESP_TYPE":10,"SCAN_TYPE":4})"));
    EXPECT_EQ(Send(Request(5)), 2);
    EXPECT_EQ(Send(Request(1)), 2);

    LetTimeRun();
    Unload();
    const Json::Value end = replies.Await("RESP_TYPE", 5);
    EXPECT_EQ(end["SCAN_TYPE"], 3);
    EXPECT_EQ(end["ERR_TYPE"], 3) << "the test went on to its end";
    EXPECT_EQ(History(), "missing");
    Load(L"Yelvan.dll");
}

TEST_F(SelfTest, HeedsAStopThatCameBeforeTheDriveHadBegun) {
    computer.clock.Stop();
    Send(Request(7, 1));
    // The run is pausing before it has begun the test on the drive, so the stop must be remembered
    // until then.
    ASSERT_TRUE(computer.clock.AwaitPausing()) << "for the claim on the disk";
    Send(Request(9));
    EXPECT_EQ(FinishRun()["ERR_TYPE"], 3);
}

TEST_F(SelfTest, FailsWhenTheDriveRefusesOrStopsTelling) {
    sata.Inject({.times = sim::kForever});
    EXPECT_EQ(RunToItsEnd(7, 5).back()["ERR_TYPE"], 1);
    EXPECT_THAT(Logged(), HasSubstr("Failed to execute SMART Self Test. Submode =1, Err =6"));

    computer.clock.Stop();
    Send(Request(8, service.IndexOf(tunnelled)));
    ASSERT_TRUE(computer.clock.Step(1s));
    tunnelled.tunnel.forcedStatus = FromHex("04 00 00 00 81 00 06 00");
    // Polling has to go on after this status; the unplugging below is what ends the run with error
    // 1.
    ASSERT_TRUE(computer.clock.Step(3s)) << "\"not ready\" is no failure";
    tunnelled.Unplug();
    EXPECT_EQ(FinishRun()["ERR_TYPE"], 1);
    EXPECT_THAT(Logged(), HasSubstr("Failed to get progress. Submode =0, Err =6"));
}

TEST_F(SelfTest, StampsEachDriveOnceInTheHistory) {
    // With the clock stopped, now() read after a run still gives the second that the run stamped.
    computer.clock.Stop();
    computer.clock.SkipPauses(true);
    const auto now = [&] { return std::to_string(computer.clock.Seconds()); };
    RunToItsEnd(8, 5);
    EXPECT_EQ(History(), R"({"DIS_HISTORY":[{"MN":"M","SN":"S","Timestamp":)" + now() + "}]}\r\n");

    // The same model with another serial is another drive, so its entry stays, as does the unknown
    // member X. The two runs that follow leave one entry for S, with the later time.
    PutFile(historyPath, R"({"DIS_HISTORY":[{"MN":"M","SN":"T","Timestamp":1}],"X":2})");
    RunToItsEnd(8, 5);
    RunToItsEnd(8, 5);
    EXPECT_EQ(History(), R"({"DIS_HISTORY":[{"MN":"M","SN":"T","Timestamp":1},{"MN":"M","SN":"S","Timestamp":)" +
                             now() + "}],\"X\":2}\r\n");
}

TEST_F(SelfTest, KeepsItsHistoryInAFolderOfItsOwnAndNeverInALink) {
    RunToItsEnd(8, 5);
    EXPECT_TRUE(computer.Component<sim::FolderSecurity>().IsProtected(GetDataFolder() + L"\\DIS"));

    const PlantedDataFolder planted;
    EXPECT_EQ(RunToItsEnd(8, 5).back()["ERR_TYPE"], 0);
    EXPECT_THAT(planted.Reached(), IsEmpty());
    EXPECT_THAT(Logged(), HasSubstr("Failed to create the directory"));

    {
        const UnnamedDataFolder unnamed;
        EXPECT_EQ(RunToItsEnd(8, 5).back()["ERR_TYPE"], 0);
    }
    // Without a data folder's name, appending \DIS to nothing would give this path.
    EXPECT_FALSE(PathExists(L"\\DIS"));  // the root of the current drive
}

TEST_F(SelfTest, PassesAndLeavesTheHistoryAloneWhenItCannotBeUpdated) {
    for (const char* damaged : {"", "[1]"}) {
        PutFile(historyPath, damaged);
        EXPECT_EQ(RunToItsEnd(8, 5).back()["ERR_TYPE"], 0);
        EXPECT_EQ(History(), damaged);
    }
    PutFile(historyPath, "{}");
    // Sharing for reading alone lets the feature read the file but keeps it from writing or
    // replacing it while this handle is open.
    const Handle reader(
        CreateFileW(historyPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_EQ(RunToItsEnd(8, 5).back()["ERR_TYPE"], 0);
    EXPECT_EQ(History(), "{}");
    EXPECT_THAT(Logged(), testing::AllOf(HasSubstr("Failed to parse"), HasSubstr("Unexpected JSON exception, what: "),
                                         HasSubstr("Failed to write history")));
}

}  // namespace
}  // namespace ostrivan::test
