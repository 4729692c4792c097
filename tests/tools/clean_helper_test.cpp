// Zammet.exe against a server of the test's own, byte by byte.
#include "common/files.h"
#include "common/process.h"
#include "common/sizes.h"
#include "tests/support/clean_handlers/clean_handlers.h"
#include "tests/support/simulated_test.h"

namespace ostrivan {
namespace {

using testing::ContainsRegex;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;

Bytes Frame(const char* hex) {
    Bytes frame = FromHex(hex);
    frame.resize(1024);
    return frame;
}

Bytes Record(const std::string& text, const char* hexAt512 = "") {
    Bytes frame(1024);
    for (size_t i = 0; i < text.size(); ++i) frame[2 * i] = text[i];
    ByteWriter(frame).Copy(512, FromHex(hexAt512));
    return frame;
}

class CleanHelper : public test::SimulatedTest {
protected:
    ~CleanHelper() override { TerminateProcess(process.get(), 0); }

    void Launch(const std::wstring& program = InModuleFolder(L"Zammet.exe")) {
        process = StartProcess(program.c_str(), L"", /*flags*/ 0);
        ASSERT_TRUE(process);
    }

    void Connect() {
        pipe.reset(CreateNamedPipeW(L"\\\\.\\pipe\\ostrivanzammetuppipe", PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 2, 1024,
                                    1024, 0, nullptr));
        Launch();
        ConnectNamedPipe(pipe.get(), nullptr);
    }

    void Send(const std::vector<Bytes>& frames) {
        for (const Bytes& frame : frames) ASSERT_TRUE(WriteAll(pipe.get(), frame));
    }

    Bytes Receive() {
        Bytes frame(1024);
        DWORD count = 0;
        ReadFile(pipe.get(), frame.data(), 1024, &count, nullptr);
        frame.resize(count);
        return frame;
    }

    DWORD ExitCode() {
        DWORD code = STILL_ACTIVE;
        WaitForSingleObject(process.get(), 60'000);
        GetExitCodeProcess(process.get(), &code);
        return code;
    }

    test::CleanHandlers handlers;
    Handle pipe;
    Handle process;
};

TEST_F(CleanHelper, SpeaksEveryOperationInWholeFrames) {
    handlers.Add(L"Recycle Bin", {.bytes = 0x11223344, .priority = 0x01020304}).WriteNumber(L"StateFlags", 2);
    Connect();

    Send({Frame("01 01"), Record("C")});
    EXPECT_EQ(Receive(), Frame("01 00 00"));

    Send({Frame("06 00"), FromHex("02"), Bytes(1023)});  // an unknown op, then a scan in two pieces
    EXPECT_EQ(Receive(), Frame("02 00 01"));
    EXPECT_EQ(Receive(), Record("Recycle Bin", "4433221100000000 01 04030201 01 01"));
    EXPECT_EQ(Receive(), Record("C:", "4433221100000000"));

    Send({Frame("03 01"), Record("Recycle Bin", "02")});  // only a 1 selects
    EXPECT_EQ(Receive(), Frame("03 00 00"));
    Send({Frame("03 02"), Record(std::string(256, 'x'), "01 7878"), Record("Recycle Bin", "01")});
    EXPECT_EQ(Receive(), Frame("03 00 01"));
    EXPECT_EQ(Receive(), Record("C:", "4433221100000000"));
    EXPECT_THAT(handlers.TakeCalls("Purge"), ElementsAre("Purge Recycle Bin C:"));

    Send({Frame("04 01"), Record("Recycle Bin")});
    EXPECT_EQ(Receive(), Frame("04 00 00"));

    Send({Frame("05 00")});
    EXPECT_EQ(Receive(), Bytes());
    EXPECT_EQ(ExitCode(), 0u);
    EXPECT_THAT(test::CleanHelperLog(),
                ContainsRegex(R"(^\d\d-\d\d-\d\d\d\d \d\d:\d\d:\d\d INF      ZAMMET            )"
                              R"(wmain\s+\d+\s+Main: Process launched\n)"));
    EXPECT_THAT(test::CleanHelperLog(), ContainsRegex(R"(_ZammetOpHandler\s+\d+\s+Invalid Request OP Type!\n)"));
    EXPECT_THAT(test::CleanHelperLog(), EndsWith("Application exit!!!\n"));
}

TEST_F(CleanHelper, EndsWhenTheServerLeavesInTheMiddleOfAFrame) {
    handlers.Add(L"Recycle Bin");
    Connect();
    Send({Frame("01 01"), FromHex("4300")});
    FlushFileBuffers(pipe.get());
    pipe.reset();

    EXPECT_EQ(ExitCode(), 0u);
    EXPECT_THAT(handlers.TakeCalls(), ElementsAre());
    EXPECT_THAT(test::CleanHelperLog(), HasSubstr("Disk Clean Request OP type:1\n"));
    EXPECT_THAT(test::CleanHelperLog(), HasSubstr("Couldnt read/write from pipe. Error Code = 109\n"));
}

TEST_F(CleanHelper, WithoutAPipeExitsWithOneAndLogsWhereverItCan) {
    Launch();
    EXPECT_EQ(ExitCode(), 1u);
    EXPECT_THAT(test::CleanHelperLog(), EndsWith("CreateFile failed error = 2\n"));

    const test::ScratchFolder folder;
    test::PutFile(folder / L"Log", "a file in the folder's way");
    test::PutFile(folder / L"Zammet.exe", ReadWholeFile(InModuleFolder(L"Zammet.exe")).value());
    Launch(folder / L"Zammet.exe");
    EXPECT_EQ(ExitCode(), 1u);
    EXPECT_THAT(ReadTextFile(folder / L"Zammet.log").value_or(""), EndsWith("error = 2\r\n"));
}

// Its log keeps the newest lines, in two files of 1 MiB and a line at most, as the service's does.
TEST_F(CleanHelper, MovesAFullLogAsideForTheOneBeforeAndBeginsItAnew) {
    const test::ScratchFolder folder;
    test::PutFile(folder / L"Zammet.exe", ReadWholeFile(InModuleFolder(L"Zammet.exe")).value());
    const std::string almostFull(kMiB - 10, 'x');
    test::PutFile(folder / L"Log\\Zammet.log", almostFull);
    test::PutFile(folder / L"Log\\Zammet.old.log", "the oldest lines");

    // Two lines: the first fills the file, and the second finds it full.
    Launch(folder / L"Zammet.exe");
    EXPECT_EQ(ExitCode(), 1u);

    const std::string previous = ReadTextFile(folder / L"Log\\Zammet.old.log").value_or("");
    EXPECT_TRUE(previous.starts_with(almostFull));
    EXPECT_THAT(previous.substr(almostFull.size()), ContainsRegex(R"(^\S+ \S+ INF +ZAMMET +wmain +\d+ +)"
                                                                  R"(Main: Process launched\r\n$)"));
    EXPECT_THAT(ReadTextFile(folder / L"Log\\Zammet.log").value_or(""),
                ContainsRegex(R"(^\S+ \S+ ERR +ZAMMET +wmain +\d+ +CreateFile failed error = 2\r\n$)"));
}

}  // namespace
}  // namespace ostrivan
