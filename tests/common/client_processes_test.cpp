#include "common/client_processes.h"

#include <vector>

#include "common/access_list.h"
#include "common/folders.h"
#include "common/process.h"
#include "sim/sessions.h"
#include "tests/support/simulated_test.h"

namespace ostrivan {
namespace {

// Client processes that live until the test ends them: the probe, started suspended.
class ClientProcessTable : public test::SimulatedTest {
protected:
    ~ClientProcessTable() override {
        for (const Handle& process : started_) TerminateProcess(process.get(), 0);
    }

    DWORD StartClient() {
        started_.push_back(StartProcess(InModuleFolder(L"UserProbe.exe").c_str(), L"", CREATE_SUSPENDED));
        EXPECT_TRUE(started_.back());
        return GetProcessId(started_.back().get());
    }
    void End(DWORD process) {
        for (const Handle& started : started_) {
            if (GetProcessId(started.get()) != process) continue;
            TerminateProcess(started.get(), 0);
            WaitForSingleObject(started.get(), INFINITE);
        }
    }

    const UserKey ours = UserOfSid(L"S-1-5-21-7000-1001");
    const UserKey theirs = UserOfSid(L"S-1-5-21-7000-1002");
    ClientProcesses table;

private:
    std::vector<Handle> started_;
};

TEST_F(ClientProcessTable, AUserIsThereUntilItsLastProcessHasEndedAndComesBackAsAnother) {
    const DWORD first = StartClient();
    const DWORD second = StartClient();
    table.Note(ours, first);
    table.Note(ours, second);
    const uint64_t presence = table.PresenceOf(ours);
    EXPECT_NE(presence, 0u);
    EXPECT_EQ(table.UserOf(first), ours);
    EXPECT_EQ(table.PresenceOf(theirs), 0u);

    End(first);
    EXPECT_EQ(table.PresenceOf(ours), presence) << "one of its processes is still there";
    End(second);
    EXPECT_TRUE(test::Eventually([&] { return table.PresenceOf(ours) == 0; }));
    EXPECT_EQ(table.UserOf(second), std::nullopt) << "what has gone is not kept";

    const DWORD again = StartClient();
    table.Note(ours, again);
    const uint64_t later = table.PresenceOf(ours);
    EXPECT_NE(later, 0u);
    EXPECT_NE(later, presence) << "a new time of being there";

    End(again);
    table.Note(ours, again);
    EXPECT_TRUE(test::Eventually([&] { return table.PresenceOf(ours) == 0; })) << "an ended process is no one's";
    EXPECT_EQ(table.UserOf(again), std::nullopt);
}

// A user who starts process after process pushes out only its own oldest, never another user's.
TEST_F(ClientProcessTable, AUsersFloodOfProcessesPushesOutOnlyItsOwn) {
    const DWORD ourClient = StartClient();
    table.Note(ours, ourClient);
    const uint64_t ourPresence = table.PresenceOf(ours);
    std::vector<DWORD> theirClients;
    for (size_t i = 0; i <= ClientProcesses::kMostProcessesOfAUser; ++i) {
        theirClients.push_back(StartClient());
        table.Note(theirs, theirClients.back());
    }
    EXPECT_EQ(table.UserOf(ourClient), ours);
    EXPECT_EQ(table.PresenceOf(ours), ourPresence);
    EXPECT_EQ(table.UserOf(theirClients.front()), std::nullopt) << "their oldest";
    for (size_t i = 1; i < theirClients.size(); ++i) EXPECT_EQ(table.UserOf(theirClients[i]), theirs);
}

// A request's process is looked up once while it is kept: its later requests get the session that was found first, as
// a process's session does not change. Of a request that names no user nothing is kept, and its session is looked up
// each time.
TEST_F(ClientProcessTable, AProcessOfAUserIsLookedUpOnceAndOneOfNoUserEachTime) {
    auto& sessions = computer.Component<sim::Sessions>();
    const DWORD client = StartClient();
    sessions.processSessions[client] = 2;
    EXPECT_EQ(table.Note(ours, client).session, std::optional<uint32_t>(2));
    EXPECT_EQ(table.Note({}, client).session, std::optional<uint32_t>(2));
    sessions.processSessions[client] = 3;
    EXPECT_EQ(table.Note(ours, client).session, std::optional<uint32_t>(2)) << "kept";
    EXPECT_EQ(table.Note({}, client).session, std::optional<uint32_t>(3)) << "looked up";
    EXPECT_EQ(table.Note(theirs, client).session, std::optional<uint32_t>(3)) << "another user's is another entry";

    const DWORD unnamed = StartClient();
    table.Note({}, unnamed);
    EXPECT_EQ(table.UserOf(unnamed), std::nullopt);
    End(unnamed);
    table.Note(ours, unnamed);
    EXPECT_EQ(table.UserOf(unnamed), std::nullopt) << "an ended process is not kept";
}

}  // namespace
}  // namespace ostrivan
