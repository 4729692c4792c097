#include <io.h>

#include "tests/features/diagnosis/compact_test_file.h"
#include "tests/features/diagnosis/diagnosis_test.h"

namespace ostrivan::test {
namespace {

using namespace std::chrono_literals;
using testing::Not;

// The test file is not shared, but its descriptor belongs to this process.
void FlipByteOfTestFile(size_t offset) {
    for (int descriptor = 3; descriptor < 16; ++descriptor) {
        const auto file = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
        if (file == INVALID_HANDLE_VALUE || FileSize(file).value_or(0) <= offset) continue;
        const Handle mapping(CreateFileMappingW(file, nullptr, PAGE_READWRITE, 0, 0, nullptr));
        auto* bytes = static_cast<uint8_t*>(MapViewOfFile(mapping.get(), FILE_MAP_WRITE, 0, 0, offset + 1));
        ASSERT_NE(bytes, nullptr);
        bytes[offset] ^= 1;
        UnmapViewOfFile(bytes);
        return;
    }
    FAIL() << "no test file is open";
}

// The recovery's reply where no check left a test file: no outcome, and nothing in the list.
std::string NothingToRecover(int disk) {
    return R"({"ERR_LIST":null,"ERR_TYPE":5,"RESP_TYPE":4,"SCAN_TYPE":1,"DISK_INDEX":)" + std::to_string(disk) + "}";
}

class IntegrityCheck : public DiagnosisTest {
protected:
    void StartAndWriteFiveUnits() {
        Start(L"Yelvan.dll");
        file.Attach();
        computer.clock.Stop();
        ASSERT_EQ(Ask(Request(5))["RESP_TYPE"], 8);
        ASSERT_TRUE(computer.clock.Step(10ms));
    }

    Events FinishRun() {
        LetTimeRun();
        return replies.Until("RESP_TYPE", 3);
    }

    CompactTestFile file;
    sim::SataDrive& drive = computer.Add<sim::SataDrive>();
    sim::Volume& first = sim::AddVolume(drive, {.letter = L'D'}, {.length = 2 * sim::kGiB});
    sim::Volume& last = sim::AddVolume(drive, {.letter = L'E'}, {.length = 2 * sim::kGiB});
};

TEST_F(IntegrityCheck, FindsAFlippedBitAndRewritesItsUnit) {
    StartAndWriteFiveUnits();
    FlipByteOfTestFile(1300000);
    const Events events = FinishRun();

    EXPECT_EQ(events.back(), Parsed(R"({"DISK_INDEX":0,"ERR_TYPE":2,"RESP_TYPE":3,"SCAN_TYPE":1})"));
    EXPECT_EQ(Blocks(events, 4), Sequence(0, 1709));
    EXPECT_THAT(Blocks(events, 1), ElementsAre(2));
    EXPECT_EQ(Blocks(events, 0).size(), 1709u);
    std::vector<int> percents = Sequence(0, 100);
    percents.insert(percents.begin() + 50, 50);
    percents.push_back(100);
    EXPECT_EQ(Percents(events), percents);

    const auto files = FindFiles(L"E:\\OST*.tmp");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_LT(files[0].nFileSizeLow, 5 * sim::kMiB) << "on the real disk";
    EXPECT_THAT(last.fileLengths, ElementsAre(1073741824u));
    EXPECT_EQ(file.WrittenBytes(), 1073741824u);
    EXPECT_EQ(Facts()["INTEG_CHECK_ERR"], Parsed(R"([{"BLK_NO":2,"EXEC_RESULT":1,"LBA":0}])"));
    EXPECT_THAT(History(), HasSubstr(drive.serial));

    file.isReady = false;
    EXPECT_EQ(Ask(Request(6))["ERR_TYPE"], 1);
    file.isReady = true;
    EXPECT_EQ(Ask(Request(6)), Parsed(R"({"DISK_INDEX":0,"ERR_TYPE":0,"RESP_TYPE":4,"SCAN_TYPE":1,
                                          "ERR_LIST":[{"BLK_NO":2,"EXEC_RESULT":0,"LBA":0}]})"));
    EXPECT_THAT(FindFiles(L"E:\\*"), IsEmpty());
    // Nothing is left to recover.
    EXPECT_EQ(Ask(Request(6)), Parsed(NothingToRecover(0)));
}

// A client may ask as often as it likes: the line is written once.
TEST_F(IntegrityCheck, AnswersARecoveryWhereNoCheckLeftAFileWithNoOutcome) {
    service.requestSession = 1;
    Start(L"Yelvan.dll");
    for (const int disk : {0, 0, 1, 255}) EXPECT_EQ(Ask(Request(6, disk)), Parsed(NothingToRecover(disk))) << disk;
    const std::string logged = Logged();
    const std::string line = "No integrity check to recover, disk: 0";
    EXPECT_NE(logged.find(line), std::string::npos);
    EXPECT_EQ(logged.find(line), logged.rfind(line)) << "written once";
    EXPECT_THAT(logged, Not(HasSubstr("exception")));
}

TEST_F(IntegrityCheck, GivesUpOnAUnitThatKeepsChanging) {
    file.stuckByte = 1073741823;
    StartAndWriteFiveUnits();
    EXPECT_THAT(Blocks(FinishRun(), 1), ElementsAre(1709));

    EXPECT_EQ(Ask(Request(6)), Parsed(R"({"DISK_INDEX":0,"ERR_TYPE":2,"RESP_TYPE":4,"SCAN_TYPE":1,
                                          "ERR_LIST":[{"BLK_NO":1709,"EXEC_RESULT":1,"LBA":0}]})"));
    EXPECT_THAT(Logged(), HasSubstr("Integrity Check error recovery failed. (1073113571)"));
    EXPECT_THAT(FindFiles(L"E:\\*"), IsEmpty());
}

TEST_F(IntegrityCheck, PassesOnASoundDriveAndRemovesItsFile) {
    StartAndWriteFiveUnits();
    EXPECT_EQ(FinishRun().back()["ERR_TYPE"], 0);
    EXPECT_THAT(FindFiles(L"E:\\*"), IsEmpty());
}

TEST_F(IntegrityCheck, FailsAndLeavesNoFileWhenTheDriveIsNoLongerReady) {
    StartAndWriteFiveUnits();
    file.isReady = false;
    EXPECT_EQ(FinishRun().back()["ERR_TYPE"], 1);
    EXPECT_THAT(FindFiles(L"E:\\*"), IsEmpty());
    EXPECT_EQ(History(), "missing");
}

TEST_F(IntegrityCheck, LeavesNoFileWhenItIsStopped) {
    StartAndWriteFiveUnits();
    Send(Request(9));
    const Events events = FinishRun();
    EXPECT_EQ(events.back()["ERR_TYPE"], 3);
    EXPECT_EQ(Blocks(events, 4), Sequence(0, 4));
    EXPECT_THAT(FindFiles(L"E:\\*"), IsEmpty());
    EXPECT_EQ(History(), "missing");
}

TEST_F(IntegrityCheck, FailsWithoutRoomForItsFile) {
    first.SetFreeBytes(sim::kGiB);
    Start(L"Yelvan.dll");
    last.SetFreeBytes(sim::kMiB);
    EXPECT_EQ(RunToItsEnd(5, 3).back()["ERR_TYPE"], 1);
    EXPECT_THAT(Logged(), HasSubstr("Failed to get space for 1GB File"));
    EXPECT_THAT(FindFiles(L"E:\\*"), IsEmpty());

    service.Scan();
    EXPECT_EQ(Facts()["ENOUGH_SPACE"], true);
    EXPECT_EQ(RunToItsEnd(5, 3).back()["ERR_TYPE"], 1);
    EXPECT_THAT(Logged(), HasSubstr("Failed to find the volume"));
}

}  // namespace
}  // namespace ostrivan::test
