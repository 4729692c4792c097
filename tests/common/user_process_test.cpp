/*
 * Starts a small probe program as a simulated user and checks the result, the exit code and the
 * log. The fixture changes the simulated sessions before each start, which decides the user that
 * is chosen or the step that fails. The probe leaves its user's name in its working folder and
 * ends with 1, so one file shows both who ran it and where. StartWhenBusy is tested on its own
 * with a scripted list of failures.
 */
#include "common/user_process.h"

#include "common/files.h"
#include "common/folders.h"
#include "common/process.h"
#include "sim/sessions.h"
#include "tests/support/simulated_test.h"

namespace ostrivan {
namespace {

using testing::ContainsRegex;
using testing::HasSubstr;

class UserProcess : public test::SimulatedTest {
protected:
    bool Start(bool wait, const wchar_t* name = L"UserProbe.exe") {
        return MPSystemImpWin32::ExecuteProcessAsUser(InModuleFolder(name).c_str(), nullptr, &exitCode, wait);
    }

    sim::Sessions& sessions = computer.Component<sim::Sessions>();
    // 77 is neither the probe's exit code nor the 0xFFFFFFFF of a start without one, so a value
    // left alone can be recognised.
    unsigned exitCode = 77;
};

TEST(StartWhenBusy, TriesAgainOnlyAfterTheFailureOfABusyMachine) {
    // Two busy failures lead to a third attempt that succeeds. Any other error ends it after one,
    // and nine busy failures in a row are given up after five attempts.
    const struct {
        std::vector<DWORD> failures;  // one for each attempt that fails, before one that succeeds
        BOOL result;
        size_t attempts;
    } cases[] = {
        {{}, TRUE, 1},
        {{ERROR_INTERNAL_ERROR, ERROR_INTERNAL_ERROR}, TRUE, 3},
        {{ERROR_FILE_NOT_FOUND}, FALSE, 1},
        {std::vector<DWORD>(9, ERROR_INTERNAL_ERROR), FALSE, 5},
    };
    for (const auto& [failures, result, attempts] : cases) {
        size_t made = 0;
        EXPECT_EQ(StartWhenBusy([&] {
                      // Once the listed failures are used up the attempt succeeds, and it is
                      // counted too: with two failures, made ends at 3.
                      if (made == failures.size()) return ++made, TRUE;
                      SetLastError(failures[made++]);
                      return FALSE;
                  }),
                  result);
        EXPECT_EQ(made, attempts);
    }
}

TEST_F(UserProcess, RunsInItsOwnFolderAsTheFirstActiveUserWithTheLinkedToken) {
    // The first session is not active and the second names no user, so ada is chosen ahead of bob.
    // Her linked token is what makes her appear as elevated.
    sessions.sessions = {
        {.active = false, .user = L"away"}, {}, {.user = L"ada", .hasLinkedToken = true}, {.user = L"bob"}};
    EXPECT_TRUE(Start(/*wait=*/true));
    EXPECT_EQ(exitCode, 1u);
    EXPECT_EQ(ReadTextFile(InModuleFolder(L"user.txt")), "ada (elevated)");
    EXPECT_EQ(sessions.Starts().at(0).user, L"ada (elevated)");
    EXPECT_EQ(sessions.Starts().at(0).folder, L"C:\\Ostrivan");

    EXPECT_TRUE(Start(/*wait=*/false));
    // Without waiting there is no exit code to report, although the start itself succeeded.
    EXPECT_EQ(exitCode, 0xFFFFFFFF);
}

TEST_F(UserProcess, FailsForAProgramThatDoesNotStart) {
    EXPECT_FALSE(Start(/*wait=*/true, L"Missing.exe"));
    // The same value as after a start without waiting, so just the return value tells the two
    // apart.
    EXPECT_EQ(exitCode, 0xFFFFFFFF);
}

TEST_F(UserProcess, SaysWhichStepFailedAndLeavesTheExitCodeAlone) {
    // Each fault set in this test hits an earlier step than the one before it, so the previous
    // ones can stay in place without being met again.
    sessions.environmentError = 8;
    EXPECT_FALSE(Start(true));
    sessions.sessions.pop_back();
    EXPECT_FALSE(Start(true));
    sessions.enumerationError = 5;
    EXPECT_FALSE(Start(true));

    // In none of the three cases was a start attempted, so the caller's value is untouched.
    EXPECT_EQ(exitCode, 77u);
    EXPECT_THAT(Logged(), HasSubstr("Failed to create environment block, err: 8\n"));
    EXPECT_THAT(Logged(),
                ContainsRegex(R"(ERROR MPSystem MPSystemImpWin32::ExecuteProcessAsUser \d+ Failed to get user token)"));
    EXPECT_THAT(Logged(), HasSubstr("Failed to enum the sessions, ret: 5\n"));
}

}  // namespace
}  // namespace ostrivan
