// The optimization run and its record.
#include "common/files.h"
#include "common/folders.h"
#include "tests/features/optimization/optimization_test.h"
#include "tests/support/unnamed_data_folder.h"

namespace ostrivan::test {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

constexpr std::time_t kMarchFirst = 1'772'373'600;  // 2026-03-01 14:00:00 UTC
constexpr sim::Opcode kFlush{sim::Protocol::kFlush};

// Disk 0 is a SATA drive with the serial SN1. Optimize() sends command 1, checks that it was
// accepted and reads replies until the run ends, leaving the percentages met on the way in
// progress.
class OptimizationRun : public OptimizationTest {
protected:
    // A run turns TRIM on and afterwards restores it, which shows only if TRIM is off at the
    // start.
    OptimizationRun() { windows.trimEnabled = false; }

    // 8 GiB with 1 GiB used leave 7 GiB free, the length that the fill file is expected to reach.
    sim::Volume& AddVolume(sim::Drive& disk, wchar_t letter, const wchar_t* fileSystem = L"NTFS") {
        return sim::AddVolume(disk, {.letter = letter, .fileSystem = fileSystem, .usedBytes = sim::kGiB},
                              {.length = 8 * sim::kGiB});
    }

    // The final reply; what came before it is in `progress`.
    Json::Value AwaitEnd() {
        progress.clear();
        // Kind 2 is progress and any other kind ends the run, so this goes on waiting until such a
        // reply comes.
        for (;;) {
            const Json::Value reply = replies.Next();
            if (reply["RESP_TYPE"] != 2) return reply;
            progress.push_back(reply["PROGRESS"].asInt());
        }
    }

    Json::Value Optimize(int disk = 0) {
        EXPECT_EQ(Send(Request(1, disk)), 1);
        return AwaitEnd();
    }

    sim::SataDrive& drive = computer.Add<sim::SataDrive>(sim::DriveSetup{.serial = "SN1"});
    const std::wstring recordFile = GetDataFolder() + L"\\PO\\PO_LOG.txt";
    std::vector<int> progress;
};

TEST_F(OptimizationRun, KeepsNoRecordAtTheDrivesRootWithoutADataFolder) {
    // Without a name for the data folder, the path \PO would lead to the root of the drive. The
    // run still succeeds, only without a record.
    const UnnamedDataFolder unnamed;
    AddVolume(drive, L'D');
    Start();
    computer.clock.SkipPauses(true);
    EXPECT_EQ(Optimize()["RESP_TYPE"], 1);
    EXPECT_FALSE(PathExists(L"C:\\PO"));
}

TEST_F(OptimizationRun, FillsFlushesAndEmptiesWithTrimOnAndRemembersTheDate) {
    auto& volume = AddVolume(drive, L'D');
    Start();
    volume.Observe([&](const sim::Command& command) {
        // At the flush the volume is full: TRIM must already be on and the fill file must still be
        // there.
        if (command.opcode != kFlush) return;
        EXPECT_TRUE(windows.trimEnabled);
        EXPECT_TRUE(PathExists(L"D:\\Ostrivan_Tmp.tmp"));
    });
    // The clock stands still and the zone makes 15:00 of 14:00 UTC, so the three seconds in
    // 15:00:03 come from the skipped pauses alone.
    computer.clock.Stop();
    computer.clock.Set(kMarchFirst);
    computer.clock.SetZoneOffset(60min);
    computer.clock.SkipPauses(true);

    EXPECT_EQ(AskText(Request(1)),
              R"({"DEVICE_INDEX":0,"ERR_TYPE":1,"LAST_PERF_TIME":"","LPM_STATUS":0,"LPM_SUPPORT":false,)"
              R"("NON_NTFS_VOL_LIST":null,"PROGRESS":10,"RESP_TYPE":2,"TRIM_STATUS":false})"
              "\n");
    const Json::Value end = AwaitEnd();
    // AskText() has already taken the first reply, 10, so the list begins at 20.
    EXPECT_THAT(progress, ElementsAre(20, 30, 40, 50, 90, 90, 100));
    EXPECT_EQ(end["RESP_TYPE"], 1);
    EXPECT_EQ(end["ERR_TYPE"], 0);
    EXPECT_EQ(end["LAST_PERF_TIME"], "2026-03-01 15:00:03");

    EXPECT_THAT(volume.fileLengths, ElementsAre(7 * sim::kGiB));
    EXPECT_THAT(volume.Received(kFlush), SizeIs(1));
    EXPECT_THAT(FindFiles(L"D:\\*"), IsEmpty());
    EXPECT_FALSE(windows.trimEnabled);
    EXPECT_EQ(ReadTextFile(recordFile), "[{\"DATE\":\"2026-03-01 15:00:03\",\"SN\":\"SN1\"}]\r\n\r\n");

    Load(L"Rudmere.dll");
    EXPECT_EQ(Ask(Request(3))["LAST_PERF_TIME"], "2026-03-01 15:00:03");
}

TEST_F(OptimizationRun, GoesOnAfterAVolumeThatFails) {
    auto& first = AddVolume(drive, L'D');
    auto& fat = AddVolume(drive, L'E', L"FAT32");
    auto& last = AddVolume(drive, L'F');
    // The file length goes down in whole MiB, so 2 MiB and one byte that cannot be allocated cost
    // 3 MiB.
    first.unallocatableBytes = 2 * sim::kMiB + 1;
    last.Inject({.on = kFlush});
    windows.trimEnabled = true;
    Start();

    const Json::Value end = Optimize();
    // Three volumes share the 40 points from 50 to 90, 13 each in whole numbers: 63, 76, 89. The
    // FAT32 volume takes its share although it is not filled and counts as neither passed nor
    // failed.
    EXPECT_THAT(progress, ElementsAre(10, 20, 30, 40, 50, 63, 76, 89, 90, 100));
    EXPECT_EQ(end["RESP_TYPE"], 1);
    EXPECT_EQ(end["ERR_TYPE"], 10);
    EXPECT_THAT(first.fileLengths, ElementsAre(7 * sim::kGiB - 3 * sim::kMiB));
    EXPECT_THAT(fat.fileLengths, IsEmpty());
    EXPECT_THAT(FindFiles(L"F:\\*"), IsEmpty());
    // TRIM was on beforehand, so the run switches it neither at its start nor at its end.
    EXPECT_EQ(windows.trimChanges, 0);
    EXPECT_THAT(Logged(), HasSubstr("Complete with error : PO fail count [1], pass count [1]"));
}

TEST_F(OptimizationRun, AFillFileThatStaysIsAFailure) {
    AddVolume(drive, L'D');
    Start();
    // The open handle shares reading and writing but not deletion, so the run cannot clear the
    // name for a file of its own.
    const Handle holder(
        CreateFileW(L"D:\\Ostrivan_Tmp.tmp", GENERIC_READ, platform::kShareReadWrite, nullptr, CREATE_NEW, 0, nullptr));

    EXPECT_EQ(Optimize()["ERR_TYPE"], 2);
    EXPECT_THAT(Logged(), HasSubstr("Failed to create fileD://Ostrivan_Tmp.tmp"));
    EXPECT_FALSE(PathExists(recordFile));
}

// Every user may create files at a volume's root, and the service writes there as SYSTEM. So the fill file is only ever
// one that the run made itself: what another put at its name is neither grown nor deleted, nor what it leads to.
TEST_F(OptimizationRun, FillsOnlyAFileOfItsOwnAndDeletesNothingElse) {
    auto& volume = AddVolume(drive, L'D');
    Start();
    const std::wstring fill = L"D:\\Ostrivan_Tmp.tmp";
    // A plain one that a run cut short has left is the run's own, and goes.
    PutFile(fill, "left");
    EXPECT_EQ(Optimize()["ERR_TYPE"], 0);
    EXPECT_THAT(volume.fileLengths, SizeIs(1));
    EXPECT_THAT(FindFiles(L"D:\\*"), IsEmpty());

    // A second name of another file, or a folder.
    const std::wstring victim = L"D:\\victim.txt";
    PutFile(victim, "victim");
    // Both names lead to the same data, so growing or cutting the file through fill would damage
    // victim.txt.
    ASSERT_TRUE(CreateHardLinkW(fill.c_str(), victim.c_str(), nullptr));
    EXPECT_EQ(Optimize()["ERR_TYPE"], 2);
    EXPECT_EQ(ReadTextFile(fill), "victim");
    // Takes away one name only; the data lives on as victim.txt.
    ASSERT_TRUE(RemoveFile(fill));
    ASSERT_TRUE(CreateFolder(fill));
    EXPECT_EQ(Optimize()["ERR_TYPE"], 2);
    EXPECT_TRUE(IsFolder(fill));

    EXPECT_THAT(volume.fileLengths, SizeIs(1)) << "nothing else was grown";
    EXPECT_EQ(ReadTextFile(victim), "victim");
    EXPECT_THAT(Logged(), HasSubstr("Refused to delete D://Ostrivan_Tmp.tmp, which is not a plain file"));
    EXPECT_THAT(Logged(), HasSubstr("Failed to create fileD://Ostrivan_Tmp.tmp"));
}

TEST_F(OptimizationRun, ARefusalTouchesNoVolumeAndLeavesTrimAsItWas) {
    auto& volume = AddVolume(drive, L'D');
    AddVolume(computer.Add<sim::SataDrive>(), L'E', L"FAT32");
    auto& dynamic = sim::PartitionsOf(computer.Add<sim::SataDrive>());
    dynamic.style = PARTITION_STYLE_MBR;
    dynamic.Add({.type = PARTITION_LDM});
    Start();

    const auto expectRefusal = [&](int disk, int error, const std::vector<int>& steps) {
        const Json::Value end = Optimize(disk);
        EXPECT_EQ(end["RESP_TYPE"], 0);
        EXPECT_EQ(end["ERR_TYPE"], error);
        EXPECT_EQ(end["DEVICE_INDEX"], disk);
        EXPECT_EQ(progress, steps) << error;
        EXPECT_FALSE(windows.trimEnabled);
    };
    // The steps show how far the checks came. Faults on disk 0 add up, and each new one is met
    // earlier than those before it: a locked drive stops after 30, missing TRIM support after 20,
    // an unplugged drive after 10. The order of these calls therefore matters.
    expectRefusal(1, 2, {10, 20, 30, 40, 50, 90, 90, 100});
    expectRefusal(2, 5, {10, 20, 30, 40, 100});
    expectRefusal(3, 2, {100});
    drive.security.enabled = drive.security.locked = true;
    expectRefusal(0, 7, {10, 20, 30, 100});
    drive.trimSupported = false;
    expectRefusal(0, 11, {10, 20, 100});
    drive.Unplug();
    expectRefusal(0, 12, {10, 100});
    windows.trimCanChange = false;
    expectRefusal(0, 2, {100});

    EXPECT_THAT(volume.fileLengths, IsEmpty());
    EXPECT_FALSE(PathExists(recordFile));
}

TEST_F(OptimizationRun, KeepsTheSoundEntriesOfADamagedRecord) {
    // 7 is no object and the second entry has a list for its serial, so both are dropped, while
    // SN1 and A stay.
    PutFile(recordFile, R"([7,{"SN":["x"]},{"SN":"SN1","DATE":"then"},{"SN":"A","DATE":"long ago"}])");
    AddVolume(drive, L'D');
    computer.Add<sim::SataDrive>(sim::DriveSetup{.serial = "SN2"});
    Start();

    EXPECT_EQ(Ask(Request(3))["LAST_PERF_TIME"], "then");
    EXPECT_EQ(Ask(Request(3, 1))["LAST_PERF_TIME"], "");
    const std::string date = Optimize()["LAST_PERF_TIME"].asString();
    // SN1 moves behind A with its new date, and SN2 is listed with an empty date although no run
    // was made on it.
    EXPECT_EQ(Parsed(*ReadTextFile(recordFile)),
              Parsed(R"([{"SN":"A","DATE":"long ago"},{"SN":"SN1","DATE":")" + date + R"("},{"SN":"SN2","DATE":""}])"));
}

TEST_F(OptimizationRun, CommandsDuringARunReachTheirOwnDrive) {
    constexpr int kRuns = 10;
    auto& volume = AddVolume(drive, L'D');
    auto& other = AddLowPowerDrive();
    Start();
    // Slows the drive, so that the commands for disk 1 arrive while a run on disk 0 is under way.
    drive.SetSpeed(2ms);

    for (int run = 0; run < kRuns; ++run) {
        Send(Request(1, 0));
        for (int i = 0; i < 5; ++i) Send(Request(13, 1));
    }
    // Comes before the counts below, which rely on every run and command having ended.
    Unload();

    for (const std::string& text : replies.TakeAll()) {
        const Json::Value reply = Parsed(text);
        EXPECT_EQ(reply["ERR_TYPE"], reply["RESP_TYPE"] == 2 ? 1 : 0) << text;
    }
    EXPECT_THAT(volume.fileLengths, SizeIs(kRuns));
    EXPECT_THAT(other.Received(sim::snt::kSecurityOut), SizeIs(5 * kRuns));
}

}  // namespace
}  // namespace ostrivan::test
