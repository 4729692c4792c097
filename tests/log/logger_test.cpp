#include "interfaces/log/logger.h"

#include <algorithm>
#include <thread>

#include "common/base64.h"
#include "common/encryptor.h"
#include "common/files.h"
#include "common/folders.h"
#include "common/library.h"
#include "common/settings.h"
#include "common/text.h"
#include "tests/support/latch.h"
#include "tests/support/simulated_test.h"

namespace ostrivan {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// What the default key material stands for. Files in the field depend on it.
const Bytes kConfigKey = Base64Decode("VpFJrkuyv2Rww8Kzo8CfHu9b/Nt4lnHUpJkWkCFvIFQ=");
constexpr std::time_t kNow = 1'646'488'931;  // 5 March 2022, 14:02:11 UTC
constexpr wchar_t kNewFile[] = L"VOSVC_1646488931.log";
constexpr size_t kMiB = 0x100000;

// A process creates its logger once, so each case loads a copy of the library from a folder of its own.
class Logger : public test::SimulatedTest {
protected:
    Logger() {
        computer.clock.Stop();
        computer.clock.Set(kNow);
        CopyFileW(InModuleFolder(L"Logger.dll").c_str(), (folder / L"Logger.dll").c_str(), TRUE);
        library = Library(folder / L"Logger.dll");
    }

    ILogMsg* Get() const {
        ILogMsg* logger = nullptr;
        library.Find<decltype(GetLogger)>("GetLogger")(&logger);
        return logger;
    }

    // From now on the calling thread writes as the service, whose lines no budget holds back, in this copy of the
    // library: a thread bound to no one has a budget.
    void WriteAsTheService() const {
        const LogAskers* askers = nullptr;
        library.Find<decltype(GetLogAskers)>("GetLogAskers")(&askers);
        const LogAsker service = LogAsker::OfService();
        LogAsker before;
        if (askers) askers->bind(&service, &before);
    }

    void Restart() {
        library = {};
        library = Library(folder / L"Logger.dll");
    }

    void Configure(std::string_view json, const Bytes& key = kConfigKey) const {
        CreateFolder(folder / L"Config");
        const auto length = static_cast<unsigned>(json.size());
        ASSERT_EQ(Encryptor()->EncryptBufferToFileNoLog(configFile.c_str(), ByteView::Of(json).data(), &length,
                                                        key.data(), 32),
                  0);
    }

    std::wstring Content(const std::wstring& name = kNewFile) const {
        const Bytes bytes = ReadWholeFile(folder / (L"Log\\" + name)).value_or(Bytes());
        return {reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2};
    }

    std::vector<std::wstring> Files() const {
        std::vector<std::wstring> names;
        for (const auto& file : FindFiles(folder / L"Log\\*")) names.push_back(file.cFileName);
        std::ranges::sort(names);
        return names;
    }

    test::ScratchFolder folder;
    const std::wstring configFile = folder / L"Config\\LCG";
    Library library;
};

TEST_F(Logger, WritesPaddedUtf16LinesInLocalTimeFromLevelInfoUp) {
    computer.clock.SetZoneOffset(std::chrono::hours(1));
    Get()->Log(42, L"A::B", L"Tag", 2, L"dropped");
    Get()->Log(42, L"A::B", L"Tag", 3, L"x");
    Get()->Log(1234567, L"f", L"Nineteen characters", 7, L"\U0001F600");

    EXPECT_THAT(Files(), ElementsAre(kNewFile));
    EXPECT_EQ(Content(),
              L"\xFEFF"
              L"05-03-2022 15:02:11 INFO     Tag               A::B                                         42    x\r\n"
              L"05-03-2022 15:02:11 UNKNOWN  Nineteen charactersf                                            "
              L"1234567\U0001F600\r\n");
}

TEST_F(Logger, TakesItsMinimumLevelFromTheEncryptedConfiguration) {
    const std::pair<const char*, size_t> linesOfLevels0To5[] = {
        {R"({"LOG_LEVEL":1})", 5}, {R"({"LOG_LEVEL":261})", 1}, {"{}", 6}, {"not JSON", 3}};
    for (const auto& [json, lines] : linesOfLevels0To5) {
        SCOPED_TRACE(json);
        Restart();
        ASSERT_TRUE(RemoveTree(folder / L"Log"));
        Configure(json);
        for (unsigned level = 0; level <= 5; ++level) Get()->Log(1, L"f", L"t", level, L"x");
        EXPECT_EQ(std::ranges::count(Content(), L'\n'), lines);
        EXPECT_TRUE(PathExists(configFile));
    }
}

TEST_F(Logger, DeletesAConfigurationThatItsKeySettingDoesNotOpen) {
    Configure(R"({"LOG_LEVEL":1})");
    ASSERT_TRUE(WriteSetting(settings::kConfigKeyMaterial, ToHex(test::RandomBytes(88))));
    Get()->Log(1, L"f", L"t", 1, L"x");
    RemoveSetting(settings::kConfigKeyMaterial);

    EXPECT_EQ(Content(), L"");
    EXPECT_FALSE(PathExists(configFile));
}

TEST_F(Logger, KeepsTheNewestTwoFilesAndReusesOneThatHasRoom) {
    test::PutFile(folder / L"Log\\VOSVC_1000000001.log", "old");
    test::PutFile(folder / L"Log\\VOSVC_1000000000.log", "older");
    test::PutFile(folder / L"Log\\VOSVC_1000000002.log", Bytes(kMiB - 2));
    Get()->Log(1, L"f", L"t", 3, L"appended");
    EXPECT_EQ(Files().size(), 3u);
    EXPECT_EQ(Content(L"VOSVC_1000000002.log").substr(kMiB / 2 - 1, 3),
              L"\xFEFF"
              L"05");

    Restart();
    test::PutFile(folder / L"Log\\VOSVC_1000000002.log", Bytes(kMiB));
    ASSERT_NE(Get(), nullptr);
    EXPECT_THAT(Files(), ElementsAre(L"VOSVC_1000000002.log", kNewFile));

    // After a clock that went back, the new file is still the newest by name.
    Restart();
    ASSERT_TRUE(RemoveTree(folder / L"Log"));
    test::PutFile(folder / L"Log\\VOSVC_1646489999.log", Bytes(kMiB));
    ASSERT_NE(Get(), nullptr);
    EXPECT_THAT(Files(), ElementsAre(L"VOSVC_1646489999.log", L"VOSVC_1646490000.log"));
}

// A file is left once it is past 1 MiB, however soon, for one of a name of its own; each holds 1 MiB and the line that
// reached it at most, opened once.
TEST_F(Logger, BeginsAFileOfItsOwnOnceOneIsPastOneMiBEvenWithinItsSecond) {
    constexpr size_t kOverhead = 1 + 98 + 2;  // byte-order mark, fields, line end
    WriteAsTheService();
    Get()->Log(1, L"f", L"t", 3, std::wstring(kMiB / 2 - kOverhead, L'x').c_str());
    ASSERT_EQ(Content().size(), kMiB / 2);
    Get()->Log(1, L"f", L"t", 3, L"at the limit");
    Get()->Log(1, L"f", L"t", 3, L"same second");
    EXPECT_THAT(Files(), ElementsAre(kNewFile, L"VOSVC_1646488932.log"));
    EXPECT_THAT(Content(), HasSubstr(L"at the limit"));
    EXPECT_THAT(Content(), Not(HasSubstr(L"same second")));

    // Lines of 2200 bytes: the file begun for "same second" takes 477 of them, the next 477, the one after the rest.
    constexpr size_t kLineBytes = (98 + 1000 + 2) * 2;
    for (int i = 0; i < 999; ++i) Get()->Log(1, L"f", L"t", 3, std::wstring(1000, L'y').c_str());
    Get()->Log(1, L"f", L"t", 3, (L"last" + std::wstring(996, L'y')).c_str());
    EXPECT_THAT(Files(), ElementsAre(L"VOSVC_1646488933.log", L"VOSVC_1646488934.log"));
    for (const wchar_t* name : {L"VOSVC_1646488933.log", L"VOSVC_1646488934.log"}) {
        SCOPED_TRACE(name);
        EXPECT_LE(Content(name).size() * 2, kMiB + kLineBytes);
        EXPECT_EQ(std::ranges::count(Content(name), L'\xFEFF'), 1);
    }
    EXPECT_EQ(Content(L"VOSVC_1646488933.log").size() * 2, 2 + 477 * kLineBytes);
    EXPECT_EQ(Content(L"VOSVC_1646488934.log").size() * 2, 2 + 46 * kLineBytes);
    EXPECT_THAT(Content(L"VOSVC_1646488934.log"), HasSubstr(L"last"));
}

TEST_F(Logger, GivesRacingThreadsOneLoggerAndKeepsTheirLinesWhole) {
    constexpr int kThreads = 8;
    constexpr int kLines = 100;
    std::vector<ILogMsg*> loggers(kThreads);
    test::Latch start(kThreads);
    {
        std::vector<std::jthread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&, i] {
                start.ArriveAndWait();
                loggers[i] = Get();
                WriteAsTheService();
                for (int n = 0; n < kLines; ++n) loggers[i]->Log(1, L"f", L"t", 3, std::wstring(50, L'a' + i).c_str());
            });
        }
    }
    EXPECT_THAT(loggers, testing::Each(loggers[0]));
    std::map<std::wstring, int> counts;
    for (const auto& line : Split(Content().substr(1), L'\n')) counts[line] += 1;
    counts.erase(L"");
    EXPECT_EQ(counts.size(), size_t{kThreads});
    EXPECT_THAT(counts, testing::Each(testing::Pair(testing::SizeIs(98 + 50 + 1), kLines)));
}

// What a flood held back is said as the log closes, though its minute has not passed: the budget's count and the
// count of a repeated line alike.
TEST_F(Logger, WritesEveryCountThatItHoldsAsItCloses) {
    const LogAskers* askers = nullptr;
    library.Find<decltype(GetLogAskers)>("GetLogAskers")(&askers);
    ASSERT_NE(askers, nullptr);
    const LogAsker flooder{LogAsker::Kind::kUser, 1, {1}};
    const LogAsker refused{LogAsker::Kind::kUser, 1, {2}};
    // 128 lines a minute for a user: the last 5 of these are held back.
    for (int i = 0; i < 133; ++i) askers->log(&flooder, kLogPlain, 1, L"f", L"t", 3, L"flood");
    for (int i = 0; i < 3; ++i) askers->log(&refused, kLogRepeatable, 2, L"g", L"t", 4, L"refused");
    computer.clock.Advance(std::chrono::seconds(30));
    Get()->Log(3, L"h", L"t", 3, L"the service's last line");
    const std::wstring beforeClosing = Content();
    EXPECT_EQ(std::ranges::count(Split(beforeClosing, L'\n'), true,
                                 [](const std::wstring& line) { return line.ends_with(L"flood\r"); }),
              128);
    EXPECT_THAT(beforeClosing, Not(HasSubstr(L"more")));

    library = {};
    const std::wstring closed = Content().substr(beforeClosing.size());
    EXPECT_THAT(closed, HasSubstr(L"flood (and 4 more over the budget since the last)\r\n"));
    EXPECT_THAT(closed, HasSubstr(L"refused (and 1 more like it since the last)\r\n"));
}

// Last, because reporting the failure makes this copy of the library hold itself for the rest of the process.
TEST_F(Logger, YieldsNoLoggerForAnUnusableLevelAndTriesAgainLater) {
    Configure(R"({"LOG_LEVEL":"x"})");
    EXPECT_EQ(Get(), nullptr);
    Configure(R"({"LOG_LEVEL":4})");
    EXPECT_NE(Get(), nullptr);
}

}  // namespace
}  // namespace ostrivan
