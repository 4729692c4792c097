// Sorting a volume's files into types.
#include <algorithm>
#include <thread>

#include "common/access_list.h"
#include "common/json.h"
#include "common/log.h"
#include "common/request_context.h"
#include "common/text.h"
#include "log/logger/line_budget.h"
#include "sim/wow64.h"
#include "tests/features/drive_details/details_fixture.h"

namespace ostrivan {
namespace {

using namespace std::chrono_literals;
using test::Inbox;
using test::Parsed;
using test::PutFile;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Begin() starts a scan with the clock stopped, Finish() lets the clock go and takes the result,
// and Classify() does both. A test that has to act during a scan puts its step between Begin() and
// Finish().
class Classification : public test::DriveDetailsTest {
protected:
    // The scan cannot end before the clock is let go.
    Json::Value Begin(const std::string& root = "D:\\", uint64_t used = kUsedBytes, uint64_t total = kTotalBytes) {
        computer.clock.Stop();
        Json::Value request;
        request["DD_CMD_TYPE"] = 5;
        request["DD_DRIVE_LETTER"] = root;
        request["DD_DRIVE_USED_SPACE"] = used;
        request["DD_DRIVE_TOTAL_SPACE"] = total;
        return Ask(WriteJson(request));
    }

    // Ask() in Begin() has already taken the type 5 answer, so the next reply is the scan's own
    // result or error.
    Json::Value Finish() {
        computer.clock.Run(1000);
        return replies.Next();
    }

    Json::Value Classify(const std::string& root = "D:\\", uint64_t used = kUsedBytes, uint64_t total = kTotalBytes) {
        Begin(root, used, total);
        return Finish();
    }

    // The values come in the order of CLASSIFY_TYPE: pictures, videos, music, programs, and the
    // rest.
    static std::vector<uint64_t> Column(const Json::Value& reply, const char* name) {
        std::vector<uint64_t> column;
        for (const auto& type : reply["CLASSIFY_RESULT"]["CLASSIFY_INFO_LIST"]) column.push_back(type[name].asUInt64());
        return column;
    }

    // Entry 1 is D:, which the fixture adds after C:. The list is null while no result is kept for
    // the volume.
    Json::Value Stored() { return Details()["PARTITION_VOLUME_MAP"][1]["CLASSIFY_INFO_LIST"]; }

    // 20 folders with 20 folders each, and a picture in each of those.
    static void PutWideTree() {
        // i / 20 names the outer folder and i the inner one, so 399 goes to D:\19\399\a.png. That
        // makes 400 files in 20 + 400 = 420 folders.
        for (int i = 0; i < 400; ++i) {
            PutFile(L"D:\\" + std::to_wstring(i / 20) + L'\\' + std::to_wstring(i) + L"\\a.png", "x");
        }
    }
};

TEST_F(Classification, ReportsTheFiveTypesAndKeepsThemForTheDetails) {
    for (const wchar_t* name : {L"PHOTO.JPG", L"clip.Mp4", L"song.mp3", L"Program Files\\App\\x.mp3"}) {
        PutFile(L"D:\\" + std::wstring(name), "x");
    }
    // A name without an extension falls into type 4, and an empty file still counts as a file.
    PutFile(L"D:\\notes", "");

    EXPECT_EQ(Begin(), Parsed(R"({"DD_DRIVE_LETTER":"D:\\","RESP_TYPE":5})"));
    const Json::Value reply = Finish();
    // Each one-byte file takes a cluster of 4096 bytes. Type 4 gets what is left of the used space
    // and not the sum of its files: 1073741824 - 4 * 4096 = 1073725440.
    EXPECT_EQ(reply, Parsed(R"({"RESP_TYPE":6,"ERR_TYPE":0,"DD_DRIVE_LETTER":"D:\\","CLASSIFY_RESULT":{
        "VOLUME_PATH":"D:\\","TOT_NUM_FILES":5,"TOT_NUM_FOLDERS":2,"TOTAL_SPACE":10737418240,"USED_SPACE":1073741824,
        "CLASSIFY_INFO_LIST":[{"CLASSIFY_TYPE":0,"TOTAL_FILES_COUNT":1,"TOTAL_FILES_SIZE":4096},
                              {"CLASSIFY_TYPE":1,"TOTAL_FILES_COUNT":1,"TOTAL_FILES_SIZE":4096},
                              {"CLASSIFY_TYPE":2,"TOTAL_FILES_COUNT":1,"TOTAL_FILES_SIZE":4096},
                              {"CLASSIFY_TYPE":3,"TOTAL_FILES_COUNT":1,"TOTAL_FILES_SIZE":4096},
                              {"CLASSIFY_TYPE":4,"TOTAL_FILES_COUNT":1,"TOTAL_FILES_SIZE":1073725440}]}})"));
    EXPECT_EQ(Stored(), reply["CLASSIFY_RESULT"]["CLASSIFY_INFO_LIST"]);

    // The volume stays in the details but can no longer be read, so the result kept for it must
    // not be shown.
    data.spaceError = ERROR_NOT_READY;
    service.Scan();
    EXPECT_EQ(Stored(), Json::Value()) << "not for a volume that cannot be read";
}

TEST_F(Classification, OnlyTheLastExtensionAndARootFoldersExactWordsCount) {
    for (const wchar_t* name : {L"a.mp3.gif", L".wav", L"png", L"b.avi.gz", L"My Program Files (x86)\\c.png",
                                L"program files\\d.mov", L"deep\\Program Files\\e.mov"}) {
        PutFile(L"D:\\" + std::wstring(name), "x");
    }
    // The picture is a.mp3.gif, and .wav counts as music although nothing stands before its dot.
    // The program is c.png, since its root folder's name contains "Program Files" in exactly that
    // case. The lower-case folder and the one below "deep" do not qualify, which leaves two
    // videos; png and b.avi.gz are the rest.
    EXPECT_THAT(Column(Classify(), "TOTAL_FILES_COUNT"), ElementsAre(1, 2, 1, 1, 2));
}

TEST_F(Classification, CountsWhatFilesTakeOnTheDisk) {
    PutFile(L"D:\\a.png", std::string(8193, 'x'));
    PutFile(L"D:\\b.avi", std::string(4096, 'x'));
    // These sizes matter once the file system says that it supports sparse files, so the first
    // classification below ignores them.
    data.compressedSizes = {{L"d:\\a.png", 100}, {L"d:\\b.avi", 9000}};
    data.usedBytes = 10'000;
    // 8193 bytes need three clusters, 12288 bytes. The files then add up to 16384, more than the
    // 10000 in use, and the rest must stop at 0 and not wrap around.
    EXPECT_THAT(Column(Classify(), "TOTAL_FILES_SIZE"), ElementsAre(12288, 4096, 0, 0, 0));
    data.fileSystemFlags = FILE_SUPPORTS_SPARSE_FILES;
    // Now 100 bytes take one cluster. The 9000 reported for b.avi exceeds its own 4096 bytes and
    // does not raise its share. The rest is 10000 - 8192 = 1808.
    EXPECT_THAT(Column(Classify(), "TOTAL_FILES_SIZE"), ElementsAre(4096, 4096, 0, 0, 1808));

    EXPECT_EQ(Classify("C:\\Ostrivan\\looped\\")["CLASSIFY_RESULT"]["TOT_NUM_FOLDERS"], 1) << "not the junction";
}

TEST_F(Classification, TellsWhenTheVolumeChangedVanishedOrCouldNotBeListed) {
    // The used space may differ from the request's by 1 MiB, 1048576 bytes, in either direction;
    // one byte more means that the volume changed. The total has no such margin.
    EXPECT_EQ(Classify("D:\\", kUsedBytes + 1048576)["ERR_TYPE"], 0);
    EXPECT_EQ(Classify("D:\\", kUsedBytes + 1048577)["ERR_TYPE"], 7);
    EXPECT_EQ(Classify("D:\\", kUsedBytes - 1048577)["ERR_TYPE"], 7);
    EXPECT_EQ(Classify("D:\\", kUsedBytes, kTotalBytes + 1)["ERR_TYPE"], 7);
    EXPECT_THAT(Logged(), HasSubstr("Volume resized by shrink/extend, notify to user."));
    // A scan that reports a changed volume has still counted its files, so its five types are
    // kept.
    EXPECT_EQ(Stored().size(), 5u);

    // A scan that fails reports this zeroed result, without a drive letter; the two failures below
    // differ in ERR_TYPE alone.
    Json::Value empty = Parsed(R"({"RESP_TYPE":6,"ERR_TYPE":6,"CLASSIFY_RESULT":{"VOLUME_PATH":"",
        "TOT_NUM_FILES":0,"TOT_NUM_FOLDERS":0,"TOTAL_SPACE":0,"USED_SPACE":0,"CLASSIFY_INFO_LIST":null}})");
    // Windows allows no | in a file name, so listing this folder fails with error 123.
    EXPECT_EQ(Classify("D:\\a|b\\"), empty);
    EXPECT_THAT(Logged(), testing::ContainsRegex(R"(::_FirstLevelScan \d+ Invalid Hanlde due to error:123)"));

    Begin();
    // The stopped clock holds the scan open, so the drive vanishes in the middle of it and not
    // before its start.
    drive.Unplug();
    empty["ERR_TYPE"] = 3;
    EXPECT_EQ(Finish(), empty);
    EXPECT_EQ(Stored(), Json::Value());
}

TEST_F(Classification, SwitchesRedirectionOffOnlyUnderWow64AndCountsEitherWay) {
    PutFile(L"D:\\folder\\a.png", "x");
    sim::Wow64& wow64 = sim::Wow64Of(computer);
    // An empty active stands for a question to Windows that fails. It is treated like "not under
    // WOW64", so redirection is left alone and the files are still counted.
    const struct {
        std::optional<bool> active;
        int timesDisabled;
    } cases[] = {{false, 0}, {std::nullopt, 0}, {true, 2}};
    for (const auto& [active, timesDisabled] : cases) {
        wow64.active = active;
        EXPECT_EQ(Classify()["CLASSIFY_RESULT"]["TOT_NUM_FILES"], 1);
        EXPECT_EQ(wow64.TimesDisabled(), timesDisabled) << "once for each folder";
        // Redirection has to be back on after the scan, whichever way the case went.
        EXPECT_TRUE(wow64.IsRedirecting());
    }
    EXPECT_THAT(Logged(), testing::ContainsRegex(R"(FilesClassifyScanMgr::_IsWow64 \d+ IsWow64Process Failed\.)"));
}

TEST_F(Classification, ASecondScanWaitsForTheFirstAndBothCountEverything) {
    PutWideTree();
    for (int i = 0; i < 2; ++i) Send(R"({"DD_CMD_TYPE":5,"DD_DRIVE_LETTER":"D:\\"})");
    for (int i = 0; i < 2; ++i) {
        // Waiting for type 6 passes over the two type 5 answers, which may arrive before or
        // between the results.
        const Json::Value reply = replies.Await("RESP_TYPE", 6);
        EXPECT_EQ(reply["CLASSIFY_RESULT"]["TOT_NUM_FOLDERS"], 420);
        EXPECT_THAT(Column(reply, "TOTAL_FILES_COUNT"), ElementsAre(400, 0, 0, 0, 0));
    }
    // The pauses of both walks add up on the clock, 1050 ms for each pass over the same 420
    // folders.
    EXPECT_GE(computer.clock.Paused(), 2100ms);
}

// Three clients: ours, and two of their user. While the clock stands, the scan of the first cannot end; the others are
// answered all the same.
class ThreeClients : public Classification {
protected:
    // The second and third client share one SID, so what is counted for a user counts for both of
    // them together, while the first client is a user of its own.
    ThreeClients() {
        service.requestSession = 1;
        service.usersOfOrigins = {{kAsker, UserOfSid(L"S-1-5-21-7000-1001")},
                                  {kOtherAsker, UserOfSid(L"S-1-5-21-7000-1002")},
                                  {kThirdAsker, UserOfSid(L"S-1-5-21-7000-1002")}};
    }

    // The same request as Begin() sends, but as text for another client to send, and without
    // touching the clock.
    static std::string Start(const std::string& root) {
        Json::Value request;
        request["DD_CMD_TYPE"] = 5;
        request["DD_DRIVE_LETTER"] = root;
        request["DD_DRIVE_USED_SPACE"] = kUsedBytes;
        request["DD_DRIVE_TOTAL_SPACE"] = kTotalBytes;
        return WriteJson(request);
    }
    static Json::Value Started(const std::string& root) {
        Json::Value reply;
        reply["RESP_TYPE"] = 5;
        reply["DD_DRIVE_LETTER"] = root;
        return reply;
    }

    // Its sizes equal those in the requests, so that a scan of E: does not end as a changed
    // volume.
    sim::Volume& more = sim::AddVolume(drive, {.letter = L'E', .usedBytes = kUsedBytes}, {.length = kTotalBytes});
};

TEST_F(ThreeClients, AStartWhileAScanRunsIsAnsweredAtOnceAndItsResultGoesToItsAsker) {
    // One file on E: and none on D: make the two results tell which volume was scanned.
    PutFile(L"E:\\a.png", "x");
    EXPECT_EQ(Begin("D:\\"), Started("D:\\"));
    EXPECT_EQ(SendAsOther(Start("E:\\")), kSuccess);
    EXPECT_EQ(othersReplies.Next(), Started("E:\\"));
    // D: is being scanned already, yet this client does not share that result: it gets a scan and
    // a reply of its own.
    EXPECT_EQ(SendAsThird(Start("D:\\")), kSuccess);
    EXPECT_EQ(thirdsReplies.Next(), Started("D:\\"));
    EXPECT_THAT(replies.TakeAll(), IsEmpty()) << "the first scan has not ended";

    computer.clock.Run(1000);
    const Json::Value first = replies.Next();
    EXPECT_EQ(first["DD_DRIVE_LETTER"], "D:\\");
    EXPECT_EQ(first["CLASSIFY_RESULT"]["TOT_NUM_FILES"], 0);
    const Json::Value second = othersReplies.Next();
    EXPECT_EQ(second["DD_DRIVE_LETTER"], "E:\\");
    EXPECT_EQ(second["CLASSIFY_RESULT"]["TOT_NUM_FILES"], 1);
    EXPECT_EQ(thirdsReplies.Next(), first) << "the same volume, scanned again for its own asker";
    for (Inbox* inbox : {&replies, &othersReplies, &thirdsReplies}) EXPECT_THAT(inbox->TakeAll(), IsEmpty());
}

// A start that waits is handed on from the thread of the scan before it, which works for that scan's asker: the scan it
// begins works for its own, so that what it logs counts against its own user's budget.
TEST_F(ThreeClients, AHandedOnScanLogsForItsOwnAsker) {
    // Spelled as the log spells it; a corrected spelling here would match no line.
    constexpr char kCannotList[] = "Invalid Hanlde due to error:123";
    const auto cannotList = [&] {
        return std::ranges::count_if(Split(Logged(), '\n'),
                                     [&](const std::string& line) { return Contains(line, kCannotList); });
    };
    // The test compares against this count, so lines logged earlier do not matter.
    const auto before = cannotList();
    EXPECT_EQ(Begin("D:\\"), Started("D:\\"));
    EXPECT_EQ(SendAsOther(Start("D:\\a|b\\")), kSuccess);
    EXPECT_EQ(othersReplies.Next(), Started("D:\\a|b\\"));
    {
        // The binding makes these lines count against the second client's user. Twice the budget
        // of a minute uses it up, so a line that the second scan logs for its own asker is held
        // back. Logged for the first client, that line would appear and raise the count.
        const BindRequest asked(service.Asker(kOtherAsker));
        for (uint64_t i = 0; i < 2 * logger::LineBudget::kLinesAMinute; ++i) LOG_INFO(L"A line of theirs, " << i);
    }
    computer.clock.Run(20);  // both scans end well within the budget's minute
    EXPECT_EQ(replies.Next()["ERR_TYPE"], 0);
    EXPECT_EQ(othersReplies.Next()["ERR_TYPE"], 6);
    EXPECT_EQ(cannotList(), before) << "held back for their user";
}

// Each client whose scan or start a cancel ends is told, once, as the one that cancels is.
TEST_F(ThreeClients, ACancelEndsTheScanThatRunsAndTheStartsThatWaitAndTellsTheirAskers) {
    EXPECT_EQ(Begin("D:\\"), Started("D:\\"));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(SendAsOther(Start("E:\\")), kSuccess);
        EXPECT_EQ(othersReplies.Next(), Started("E:\\"));
    }
    // The client that cancels has neither a scan nor a waiting start. The clock still stands, so
    // the cancel must be answered without the running scan reaching its end.
    EXPECT_EQ(SendAsThird(R"({"DD_CMD_TYPE":6})"), kSuccess);
    const Json::Value cancelled = Parsed(R"({"RESP_TYPE":7})");
    EXPECT_EQ(thirdsReplies.Next(), cancelled);
    EXPECT_EQ(replies.Next(), cancelled);
    // Two starts of this client were waiting, but it is told once; the check for empty inboxes
    // below would catch a second reply.
    EXPECT_EQ(othersReplies.Next(), cancelled);
    for (Inbox* inbox : {&replies, &othersReplies, &thirdsReplies}) EXPECT_THAT(inbox->TakeAll(), IsEmpty());

    // Had any of the scans gone on, its result would come before that of the second scan started now.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(Classify("E:\\")["DD_DRIVE_LETTER"], "E:\\");
    for (Inbox* inbox : {&replies, &othersReplies, &thirdsReplies}) EXPECT_THAT(inbox->TakeAll(), IsEmpty());
}

// Each start that waits costs a whole scan in its turn, so a user may have one waiting for each drive letter and no
// more, however many clients it has; the bound counts only the starts that wait. The users take turns: our second
// start waits behind one of theirs, as alone it waits behind none.
TEST_F(ThreeClients, AUserMayHaveAStartWaitingForEachDriveLetterAndTheOtherUserIsServedInTurn) {
    constexpr int kDriveLetters = 26;
    EXPECT_EQ(Begin("D:\\"), Started("D:\\"));
    for (int i = 0; i < kDriveLetters; ++i) {
        // The two clients of one user alternate, 13 starts each, so a bound kept for each client
        // would let the next start through.
        const bool other = i % 2 == 0;
        ASSERT_EQ(other ? SendAsOther(Start("E:\\")) : SendAsThird(Start("E:\\")), kSuccess);
        ASSERT_EQ((other ? othersReplies : thirdsReplies).Next(), Started("E:\\"));
    }
    // The scan of D: is running and does not count: 26 starts wait, and the 27th is refused with a
    // reply of type 9.
    EXPECT_EQ(SendAsThird(Start("E:\\")), kFailure);
    EXPECT_EQ(thirdsReplies.NextText(), "{\"RESP_TYPE\":9}\n");
    EXPECT_THAT(Logged(), HasSubstr("Refused a classification, since 26 of its user or 104 in all wait"));
    // The other user's full share does not use up ours.
    EXPECT_EQ(Begin("C:\\"), Started("C:\\"));
    // Drops the answers to the starts, so that what follows holds the scan results alone.
    everyReply.TakeAll();

    computer.clock.Run(1000);
    std::vector<std::string> results;
    // 28 results: D: and C: for us, and 26 times E: for the other user.
    for (int i = 0; i < 2 + kDriveLetters; ++i) {
        const std::string reply = everyReply.NextText();
        // Each text is the asker's number, a space and the JSON reply. Kept in short form, as in
        // "8 E:\", it shows who was served and in which order.
        results.push_back(reply.substr(0, reply.find(' ')) + ' ' +
                          Parsed(reply.substr(reply.find(' ') + 1))["DD_DRIVE_LETTER"].asString());
    }
    // After D: comes their first start, then our C:, then the 25 they have left. Those go on
    // alternating from i = 1, the third client's, since i = 0 has been served already.
    std::vector<std::string> expected = {"7 D:\\", "8 E:\\", "7 C:\\"};
    for (int i = 1; i < kDriveLetters; ++i) expected.push_back(std::string(i % 2 == 0 ? "8" : "9") + " E:\\");
    EXPECT_EQ(results, expected);

    // Each of their starts gave its place back as it began: while our scan runs, they may hold as many again.
    for (Inbox* inbox : {&replies, &othersReplies, &thirdsReplies}) inbox->TakeAll();
    EXPECT_EQ(Begin("D:\\"), Started("D:\\"));
    // One client now takes all 26 places, and the refusal below meets the other client of the same
    // user.
    for (int i = 0; i < kDriveLetters; ++i) {
        ASSERT_EQ(SendAsOther(Start("E:\\")), kSuccess) << "start " << i << " of their second round";
        ASSERT_EQ(othersReplies.Next(), Started("E:\\"));
    }
    EXPECT_EQ(SendAsThird(Start("E:\\")), kFailure);
    everyReply.TakeAll();
    computer.clock.Run(1000);
    // Takes all 27 results, ours and their 26, so that no scan is still under way when the test
    // ends.
    for (int i = 0; i < 1 + kDriveLetters; ++i) everyReply.NextText();
}

TEST_F(Classification, CanBeCancelledOrReleasedAtAnyMoment) {
    PutWideTree();
    // Leaves a finished result behind, so that the null below shows that it is gone after a scan
    // was begun and cancelled.
    Classify();
    Begin();
    EXPECT_EQ(Ask(R"({"DD_CMD_TYPE":6})"), Parsed(R"({"RESP_TYPE":7})"));
    EXPECT_EQ(Stored(), Json::Value());

    computer.clock.Run(1);
    computer.clock.SkipPauses(true);
    // 25 rounds with delays of 0 to 96 ms. The cancel may meet a scan that is starting, running or
    // done; the last reply must be the cancel's in each case, and no result may stay.
    for (DWORD delay = 0; delay < 100; delay += 4) {
        Send(R"({"DD_CMD_TYPE":5,"DD_DRIVE_LETTER":"D:\\"})");
        Sleep(delay);  // only to vary the moment
        Send(R"({"DD_CMD_TYPE":6})");
        EXPECT_EQ(replies.TakeAll().back(), "{\"RESP_TYPE\":7}\n");
        EXPECT_EQ(Stored(), Json::Value());
    }

    // With pauses taking time again and the clock stopped by Begin(), the scan is still running
    // when the DLL is unloaded. It must end without a reply.
    computer.clock.SkipPauses(false);
    Begin();
    Unload();
    EXPECT_THAT(replies.TakeAll(), IsEmpty());
}

}  // namespace
}  // namespace ostrivan
