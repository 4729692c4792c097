// Tamsel's end of the pipe against a helper that does not keep to the rules.
#include <future>

#include "common/files.h"
#include "common/text.h"
#include "interfaces/drive_details/drive_details_manager.h"
#include "sim/sessions.h"
#include "tests/features/drive_details/details_fixture.h"

namespace ostrivan {
namespace {

using namespace std::chrono_literals;
using testing::ContainsRegex;
using testing::HasSubstr;

// The hexadecimal digits of a frame that begins with the given ones.
std::string Frame(std::string hex) {
    // A frame is 1024 bytes, so 2048 digits: Frame("01") is the byte 01 and 1023 zero bytes. The
    // scripted helper's "read" counts in the same unit.
    hex.resize(2048, '0');
    return hex;
}

// A record with a text of one letter.
std::string Record(char letter, const std::string& hexAt512) {
    // The letter's two digits and 1022 zeros fill bytes 0 to 511 with zero-terminated UTF-16 text,
    // so `hexAt512` begins at byte 512, where the numbers of a record start.
    return Frame(Format("%02x", letter) + std::string(1022, '0') + hexAt512);
}

class HelperPipe : public test::SimulatedTest {
protected:
    // The script has to be on disk before the call, because the helper reads all of it as soon as
    // it starts.
    int Init(const std::string& script) {
        test::PutFile(InModuleFolder(L"helper_script.txt"), script + '\n');
        return business->InitCleanHandlers(L"C");
    }

    // With a helper that gets through the initialisation, reads `frames` more, answers and exits.
    void Expect(int frames, const std::string& answer) {
        // A failed ASSERT leaves only this function, not the test that called it.
        ASSERT_EQ(Init(kInitialised + "read " + std::to_string(frames) + "\nwrite " + answer), 0);
    }

    // Gives the starts since the last call: exchange stores the new count and hands back the old
    // one.
    size_t TakeStarts() { return sessions.Starts().size() - std::exchange(seenStarts, sessions.Starts().size()); }

    void SetUp() override { helper.Substitute(L"ScriptedHelper.exe"); }

    // Both sides move in step here: the helper takes two frames before it answers with op 01.
    const std::string kInitialised = "connect\nread 2\nwrite " + Frame("01") + '\n';
    sim::Sessions& sessions = computer.Component<sim::Sessions>();
    size_t seenStarts = 0;
    test::SetAside helper{L"Zammet.exe"};
    // Declared before `business`, which comes from an export of this library. Members are
    // destroyed in reverse order, so the object goes first.
    Library library{L"Tamsel.dll"};
    Owned<ITamsel> business{test::Export<decltype(CreateNew_Tamsel)>(library, "CreateNew_Tamsel")()};
    std::vector<CleanHandlerInfo> found;
    // The old entry shows whether a failed purge touched the caller's list.
    std::vector<VolCleanSize> freed{{L"old", 1}};
};

TEST_F(HelperPipe, NothingWorksBeforeTheFirstInitialisation) {
    EXPECT_EQ(business->ScanCleanHandlers(found), 1);
    EXPECT_EQ(business->PurgeCleanHandlers({}, freed), 1);
    EXPECT_EQ(business->ShowCleanHandlerProperties(L"x", nullptr), 1);
    EXPECT_EQ(business->StopCleanHandlers(), 1);
    EXPECT_THAT(Logged(), ContainsRegex(R"(Tamsel ZammetMgr::ZammetApp::_SendRequest \d+ Couldnt write to pipe)"));
}

// "exit" is no step that the helper knows: it passes over it, reaches the end of the script and
// ends without connecting.
TEST_F(HelperPipe, AHelperThatCannotStartIsTriedSixTimesUnlessNobodyIsLoggedOn) {
    EXPECT_EQ(Init("exit"), 2);
    EXPECT_EQ(TakeStarts(), 6u);

    RemoveFile(InModuleFolder(L"Zammet.exe"));
    EXPECT_EQ(Init(""), 2);
    EXPECT_EQ(TakeStarts(), 6u);
    EXPECT_THAT(Logged(), HasSubstr("Unable to create process error Code = 2\n"));

    // With one instance allowed and already taken, a second pipe of this name cannot be created.
    const Handle squatter(CreateNamedPipeW(L"\\\\.\\pipe\\ostrivanzammetuppipe", PIPE_ACCESS_DUPLEX, 0, /*instances*/ 1,
                                           0, 0, 0, nullptr));
    EXPECT_EQ(Init(""), 2);
    EXPECT_THAT(Logged(), HasSubstr("Could not create pipe. Error Code = "));

    sessions.sessions.pop_back();
    EXPECT_EQ(Init(""), 2);
    EXPECT_THAT(Logged(), ContainsRegex(R"(ZammetMgr::ZammetApp::_ConnectNamedPipe \d+ Failed to get user token)"));
    // Covers both calls since the last count: without a pipe or a user, no helper is started at
    // all.
    EXPECT_EQ(TakeStarts(), 0u);
}

// The helper stays alive without opening the pipe, so there is one start and no further try,
// unlike a helper that ends early.
TEST_F(HelperPipe, AHelperThatNeverConnectsIsGivenUp) {
    computer.clock.Run(1000);
    EXPECT_EQ(Init("hang"), 2);
    EXPECT_EQ(TakeStarts(), 1u);
}

// The started helper never opens the pipe itself, so a connection could come only from the process
// that it starts. Error 5 is Windows' "access denied".
TEST_F(HelperPipe, AnotherProcessIsNotTakenForTheHelper) {
    EXPECT_EQ(Init("start RealZammet.exe\nhang"), 2);
    EXPECT_THAT(Logged(), HasSubstr("The helper did not connect. Error Code = 5\n"));
}

TEST_F(HelperPipe, ReadsRecordsThatComeInPiecesAndAppendsThem) {
    // Little-endian fields from byte 512: eight bytes of size, 01 00 00 00 02 00 00 00 giving
    // 0x200000001, then a flag, four bytes of priority, another flag and the number of size
    // records that follow. A flag is true for 01 and false for 02.
    const std::string handler = Record('A',
                                       "0100000002000000"
                                       "02"
                                       "00000080"
                                       "01"
                                       "00");
    // The answer's head is op 02, status 00 and a count of 2 handlers. The first record is cut
    // after 100 digits, 50 bytes, so one read need not bring a whole record. B announces one size,
    // which is record C.
    Expect(1, Frame("020002") + handler.substr(0, 100) + "\nwrite " + handler.substr(100) +
                  Record('B',
                         "0000000000000000"
                         "01"
                         "00000000"
                         "02"
                         "01") +
                  Record('C', "0500000000000000"));
    // One entry is there beforehand, so the scanned handlers must land at 1 and 2.
    found.resize(1);
    ASSERT_EQ(business->ScanCleanHandlers(found), 0);
    ASSERT_EQ(found.size(), 3u);
    const auto fields = [](const CleanHandlerInfo& h) {
        return std::tuple(h.defName, h.bytesUsed, h.isStateFlag, h.priority, h.isViewBtn, h.volCleanSizes.size());
    };
    EXPECT_EQ(fields(found[1]), std::tuple(L"A", 0x200000001u, false, 0x80000000, true, 0u));
    EXPECT_EQ(fields(found[2]), std::tuple(L"B", 0u, true, 0u, false, 1u));
    EXPECT_EQ(found[2].volCleanSizes.at(0).bytes, 5u);
}

// In an answer to a purge, byte 0 must be the op 03, byte 1 is the status and byte 2 the count.
// Status 4 is passed on as the result, while 7 becomes the general failure 1.
TEST_F(HelperPipe, AFailureOrABrokenAnswerIsNeverASuccess) {
    const struct {
        const char* what;
        std::string answer;
        int result;
    } cases[] = {
        {"a known status", Frame("030405"), 4},
        {"an unknown status", Frame("0307"), 1},
        {"another op", Frame("0200"), 1},
        {"a short frame", "030000", 1},
    };
    for (const auto& [what, answer, result] : cases) {
        Expect(1, answer);
        EXPECT_EQ(business->PurgeCleanHandlers({}, freed), result) << what;
        EXPECT_EQ(freed.size(), 1u) << what;
    }

    // Two sizes are announced and one is sent before the helper exits.
    Expect(1, Frame("030002") + Record('C', "05"));
    EXPECT_EQ(business->PurgeCleanHandlers({}, freed), 1) << "a missing size";
    // 28 digits are the 14 bytes before the count, so the 01 announces a size that never comes.
    Expect(1, Frame("020001") + Record('A', std::string(28, '0') + "01"));
    EXPECT_EQ(business->ScanCleanHandlers(found), 1) << "a handler without its size";

    // The second frame would pass for a successful purge with no sizes, but it was written before
    // the purge was asked for.
    ASSERT_EQ(Init("connect\nread 2\nwrite " + Frame("01") + Frame("03") + "\nread 1"), 0);
    EXPECT_EQ(business->PurgeCleanHandlers({}, freed), 1) << "a surplus frame";
}

TEST_F(HelperPipe, ReleaseEndsAHelperThatIsStillRunning) {
    ASSERT_EQ(Init(kInitialised + "hang"), 0);
    business.reset();
    // Windows does not delete the file of a running program, so the removal succeeds only once the
    // helper has ended.
    EXPECT_TRUE(test::Eventually([] { return RemoveFile(InModuleFolder(L"Zammet.exe")); })) << "its file is in use";
}

}  // namespace
}  // namespace ostrivan
