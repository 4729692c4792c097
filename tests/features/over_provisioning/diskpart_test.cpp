// How the manager runs diskpart, and what it does to the disk when a run goes wrong.
#include "common/files.h"
#include "common/folders.h"
#include "sim/code_page.h"
#include "sim/wow64.h"
#include "tests/features/over_provisioning/manager_test.h"

namespace ostrivan::test {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr wchar_t kRefusal[] = L"Virtual Disk Service error:\nThe specified shrink size is too big.";

// Runs the manager against a temporary folder of its own, so that scripts and results can be
// planted and looked for there. Members are built in order: usualTemp_ is read before the
// constructor body changes TMP, and scratch_ must come before temp, which is a path inside it.
class Diskpart : public ManagerTest {
protected:
    Diskpart() {
        CreateFolder(temp);
        SetEnvironmentVariableW(L"TMP", temp.c_str());
    }
    // This body runs before the members are destroyed, so TMP no longer points into the scratch
    // folder when that goes.
    ~Diskpart() override { SetEnvironmentVariableW(L"TMP", usualTemp_.c_str()); }

    void Analyze() { ASSERT_EQ(manager->AnalyzeVolume(1, true), 1); }
    // Cuts the partition in the table itself, so Resizes() stays empty until the manager acts.
    // With the 1 MiB that is always free at the end of this disk, 10241 MiB then lie behind D:.
    // The analysis has to follow, because SetOP and ClearOP answer -17 for a layout that was not
    // analysed.
    void StartWithReserveOf10GiB() {
        disk.table.Find(3)->length -= 10 * sim::kGiB;
        Analyze();
    }

    // The file cannot be deleted while the handle lives.
    Handle Plant(const std::wstring& name, std::string_view content) {
        PutFile(temp + L"\\" + name, content);
        return Handle(CreateFileW((temp + L"\\" + name).c_str(), GENERIC_READ, platform::kShareReadWrite, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
    }

    DataDisk disk{computer};

private:
    const std::wstring usualTemp_ = _wgetenv(L"TMP");
    const ScratchFolder scratch_;

protected:
    // The space and the ampersand would split the command line in cmd if a path were left
    // unquoted.
    const std::wstring temp = scratch_ / L"Tom & Co";
};

TEST_F(Diskpart, RunsHiddenWithQuotedPathsAndLeavesNoFile) {
    Analyze();
    // One byte short of 2049 MiB: sizes are rounded down to whole MiB, hence desired=2048 below.
    ASSERT_EQ(manager->SetOP(1, 2 * kGiB + kMiB - 1), 1);

    EXPECT_EQ(diskpart.Scripts().at(0), "select disk 1\r\nselect partition 3\r\nshrink querymax\r\n");
    EXPECT_EQ(diskpart.Scripts().at(2), "select disk 1\r\nselect partition 3\r\nshrink desired=2048\r\n");
    // Launch 0 is the query of the analysis, and SetOP runs one more script before the shrink,
    // which is therefore at index 2.
    const auto launch = computer.Component<sim::Shell>().Launches().at(2);
    // The outer pair of quotes is for cmd, which strips the first and the last quote after /c when
    // there are more than two. The inner pairs then still enclose each path.
    EXPECT_EQ(launch.parameters, LR"(/c ""C:\windows\system32\diskpart.exe" /s ")" + temp +
                                     LR"(\1CommitShrinkScript.txt" >")" + temp + LR"(\1CommitShrinkResult.txt" 2>&1")");
    EXPECT_EQ(launch.show, SW_HIDE);
    EXPECT_THAT(FindFiles(temp + L"\\*"), IsEmpty());
}

TEST_F(Diskpart, ReadsTheReclaimableSpaceInEveryForm) {
    // The fourth answer has characters that a Western ANSI code page cannot hold.
    computer.Component<sim::CodePage>().ansi = sim::CodePage::kJapanese;
    // The figure before the bracket counts, in binary units: 12 TB gives 12 * 1024 GiB and not
    // 12600000 MB. A space may group the digits, as in 1 234. Figures in KB or B succeed with a
    // largest size of 0, whereas 0 MB and 0 GB count as failures.
    const std::tuple<const wchar_t*, int, int64_t> cases[] = {
        {L"Reclaimable:   40 GB (41000 MB)", 1, 40 * kGiB},
        {L"Reclaimable:   12 TB (12600000 MB)", 1, 12 * 1024 * kGiB},
        {L"Maximum : 1 234 Mo", 1, 1234 * kMiB},
        {L"再利用可能な最大バイト数は次のとおりです。  12 GB", 1, 12 * kGiB},
        {L"Reclaimable:  512 KB", 1, 0},
        {L"Reclaimable:    0 B", 1, 0},
        {L"Reclaimable: 0 MB", -13, 0},
        {L"Reclaimable: 0 GB", -13, 0},
        {L"Reclaimable: 9999999 GB", -13, 0},
        {L"Reclaimable: some GB", -13, 0},
    };
    for (const auto& [answer, result, largest] : cases) {
        diskpart.Inject({.on = "shrink querymax", .prints = answer});
        EXPECT_EQ(manager->AnalyzeVolume(1, true), result) << answer;
        EXPECT_EQ(manager->GetMaxOPSize(), largest) << answer;
    }
    EXPECT_EQ(computer.clock.Paused(), 0ms);

    // Text that is neither a figure nor an error is polled until the time is up: 241 pauses of 500
    // ms, or 120.5 seconds. The answers above needed no pause at all.
    diskpart.Inject({.on = "shrink querymax", .prints = L"Working"});
    EXPECT_EQ(manager->AnalyzeVolume(1, true), -13);
    EXPECT_EQ(computer.clock.Paused(), 241 * 500ms);
    EXPECT_THAT(Logged(), HasSubstr("Failed to execute queries. Operation timed out."));
}

TEST_F(Diskpart, ARefusedQueryGivesNoFigure) {
    // Both runs are refused with the same exit code. Only the complaint that names Chkdsk gets its
    // own result, -9; the other falls back to -13.
    const std::pair<const wchar_t*, int> cases[] = {
        {L"Error:\nThe volume may be corrupted. Use Chkdsk to fix it.", -9},
        {L"Fehler:\nDer Befehl ist hier nicht erlaubt.", -13},
    };
    for (const auto& [complaint, result] : cases) {
        diskpart.Inject({"shrink querymax", complaint, {.exitCode = sim::Diskpart::kExitRefused}});
        EXPECT_EQ(manager->AnalyzeVolume(1, true), result) << complaint;
    }
}

TEST_F(Diskpart, ChangesNothingOnALayoutThatTheCallerHasNotSeen) {
    // No analysis came before this call, so there is no layout that the caller could have meant.
    EXPECT_EQ(manager->SetOP(1, kGiB), -17);
    // The partition changes once more, so a layout read during the first call would be out of date
    // as well.
    disk.table.Find(3)->length -= sim::kGiB;
    EXPECT_EQ(manager->ClearOP(1), -17);
    EXPECT_THAT(diskpart.Resizes(), IsEmpty());
}

TEST_F(Diskpart, LimitsEvenTheLargestRequestToWhatCanBeHad) {
    StartWithReserveOf10GiB();
    // A negative size asks for the maximum. Here that is 30720 + 10241 = 40961 MiB; without the
    // 1404344 bytes about 40959.66 remain, which are rounded down to 40959.
    EXPECT_EQ(manager->SetOP(1, INT64_MIN), 1);
    // 30 GiB reclaimable and 10241 MiB behind the partition, less 1404344 bytes.
    EXPECT_THAT(diskpart.Resizes(), ElementsAre("extend disk=1 size=10240", "shrink desired=40959"));
}

TEST_F(Diskpart, PutsTheOldReserveBackWhenTheNewOneIsRefused) {
    StartWithReserveOf10GiB();
    // Spoils one shrink only, so the second one, which restores the old 10240 MiB, goes through
    // and the result is -15.
    diskpart.Inject({.on = "shrink desired", .prints = kRefusal});

    EXPECT_EQ(manager->SetOP(1, 20 * kGiB), -15);
    EXPECT_THAT(diskpart.Resizes(),
                ElementsAre("extend disk=1 size=10240", "shrink desired=20480", "shrink desired=10240"));
    EXPECT_EQ(disk.Length(), DataDisk::kLength - 10240 * kMiB);

    // Now the restoring shrink fails too. That leaves D: at its full length with no reserve, which
    // -16 tells apart from -15.
    diskpart.Inject({.on = "shrink desired", .prints = kRefusal, .times = 2});
    EXPECT_EQ(manager->SetOP(1, 20 * kGiB), -16);
    // No AnalyzeVolume call comes between, so SetOP itself must have brought the list and the
    // largest size up to date.
    ASSERT_EQ(manager->GetPartitionList()->size(), 1u) << "the reserve is gone, and must not be listed";
    EXPECT_EQ(manager->GetPartitionList()->front().length, DataDisk::kLength);
    EXPECT_GT(manager->GetMaxOPSize(), 39 * kGiB);
}

// Each of these sizes comes to 0 whole MiB; even kMiB - 1 is 1048575 / 1048576. The check has to
// precede the extend, or the old reserve would be lost for a request that cannot be met.
TEST_F(Diskpart, RefusesAReserveOfLessThanAMiBBeforeTouchingTheDisk) {
    StartWithReserveOf10GiB();
    for (const int64_t size : {int64_t{0}, int64_t{1}, int64_t{1024}, kMiB - 1}) {
        EXPECT_EQ(manager->SetOP(1, size), -15) << size;
    }
    EXPECT_THAT(diskpart.Resizes(), IsEmpty());
    EXPECT_EQ(disk.Length(), DataDisk::kLength - 10240 * kMiB);
}

// After a failed extend the old 10 GiB still lie behind the partition, so a shrink would add the
// new reserve to them instead of replacing them.
TEST_F(Diskpart, NeverShrinksAfterAFailedExtend) {
    computer.Component<sim::CodePage>().ansi = sim::CodePage::kKorean;
    StartWithReserveOf10GiB();
    // Four ways to fail: a bad exit code, an error text in another language, an output that never
    // comes to an end, and a launch that does not happen.
    const sim::Diskpart::Mishap mishaps[] = {
        {"extend", L"DiskPart has encountered an error", {.exitCode = 4}},
        {"extend", L"DiskPart에 오류 발생: 액세스가 거부되었습니다."},
        {"extend", L"Working"},
        {"extend", L"", {.launchError = ERROR_FILE_NOT_FOUND}},
    };
    for (const auto& mishap : mishaps) {
        diskpart.Inject(mishap);
        EXPECT_EQ(manager->SetOP(1, kGiB), -18) << mishap.prints;
    }
    EXPECT_THAT(diskpart.Resizes(), testing::Each("extend disk=1 size=10240"));
    // All four calls together pause 31 times, 15.5 seconds, far less than the 241 pauses of a
    // query.
    EXPECT_EQ(computer.clock.Paused(), 31 * 500ms);
    // The number logged is -1 as an unsigned 32-bit value, not the error code of the failed
    // launch.
    EXPECT_THAT(Logged(), HasSubstr("Extend: ShellExecuteEx() Failed. [4294967295]"));
}

// A shrink that hangs may still finish, so trying again or restoring the old reserve could take
// the space twice. The shrink must stay the last script, with not even a query after it.
TEST_F(Diskpart, StartsNoSecondShrinkBesideOneThatHangs) {
    StartWithReserveOf10GiB();
    diskpart.Inject({.on = "shrink desired", .outcome = {.exitCode = STILL_ACTIVE}});
    computer.clock.Run(10'000);

    EXPECT_EQ(manager->SetOP(1, kGiB), -4);
    EXPECT_THAT(diskpart.Resizes(), ElementsAre("extend disk=1 size=10240", "shrink desired=1024"));
    EXPECT_THAT(diskpart.Scripts().back(), HasSubstr("shrink desired"));
    EXPECT_THAT(Logged(), HasSubstr("Shrink: Redirection timed out."));
}

TEST_F(Diskpart, TakesNeitherAFailedExitNorAnOldResultForSuccess) {
    Analyze();
    diskpart.Inject({.on = "shrink desired", .prints = L"DiskPart error: 0x80070005", .outcome = {.exitCode = 4}});
    EXPECT_EQ(manager->SetOP(1, kGiB), -15);

    const std::string oldSuccess = std::string(60, ' ') + "DiskPart successfully shrunk the volume by: 10 GB";
    // The returned handle is dropped at once, so this old result can still be deleted.
    Plant(L"1CommitShrinkResult.txt", oldSuccess);
    // Answers for the shrink in place of diskpart, so nothing writes a new result. The query
    // passes through, since CommitShrinkQueryMaxScript does not contain ShrinkScript. If the old
    // text were read, SetOP would report success.
    computer.Component<sim::Shell>().Add([](const sim::Shell::Launch& launch) {
        const bool silent = launch.parameters.find(L"ShrinkScript") != std::wstring::npos;
        return silent ? std::optional(sim::Shell::Outcome{}) : std::nullopt;
    });
    EXPECT_EQ(manager->SetOP(1, kGiB), -15);

    // While this handle is held the old result cannot be removed, and SetOP gives up with -4.
    const Handle held = Plant(L"1CommitShrinkResult.txt", oldSuccess);
    EXPECT_EQ(manager->SetOP(1, kGiB), -4);
}

// The handles live to the end of the test, so the planted scripts cannot be replaced. Each
// operation has a script name of its own and is blocked separately; a run of a planted script
// would show up as a shrink by 7.
TEST_F(Diskpart, NeverRunsAScriptThatSomebodyElseWrote) {
    const std::string planted = "select disk 1\r\nselect partition 3\r\nshrink desired=7\r\n";
    Analyze();
    const Handle shrink = Plant(L"1CommitShrinkScript.txt", planted);
    EXPECT_EQ(manager->SetOP(1, kGiB), -4);

    // ClearOP needs a reserve, or it would have nothing to extend by and the planted script would
    // not matter.
    StartWithReserveOf10GiB();
    const Handle extend = Plant(L"1CommitExtendScript.txt", planted);
    EXPECT_EQ(manager->ClearOP(1), -3);

    const Handle query = Plant(L"1CommitShrinkQueryMaxScript.txt", planted);
    EXPECT_EQ(manager->AnalyzeVolume(1, true), -13);
    EXPECT_THAT(diskpart.Resizes(), IsEmpty());
}

TEST_F(Diskpart, UnderWow64RunsOnlyWithRedirectionOff) {
    auto& wow64 = sim::Wow64Of(computer);
    wow64.active = true;
    computer.Component<sim::Shell>().Add([&](const sim::Shell::Launch& launch) {
        EXPECT_FALSE(wow64.IsRedirecting());
        // Redirection cannot be restored after the shrink, though it can after the extend and the
        // query. SetOP thus fails with -4 at a point where the disk is already changed.
        wow64.canRevert = launch.parameters.find(L"ShrinkScript") == std::wstring::npos;
        return std::nullopt;
    });
    StartWithReserveOf10GiB();
    EXPECT_TRUE(wow64.IsRedirecting());

    EXPECT_EQ(manager->SetOP(1, kGiB), -4);
    EXPECT_EQ(disk.Length(), DataDisk::kLength - kGiB) << "the shrink was done, so none may follow it";

    // When redirection cannot be switched off, diskpart is not started at all: the count of
    // scripts stays the same and no time is spent waiting.
    wow64.canDisable = false;
    const size_t scripts = diskpart.Scripts().size();
    EXPECT_EQ(manager->AnalyzeVolume(1, true), -13);
    EXPECT_EQ(diskpart.Scripts().size(), scripts);
    EXPECT_EQ(computer.clock.Paused(), 0ms);
}

}  // namespace
}  // namespace ostrivan::test
