// A client's name is the process's that serves its pipe: no other process may take it, also not in the moment between
// the look at who may use the name and the registration.
#include <vector>

#include "common/access_list.h"
#include "common/client_processes.h"
#include "common/handle.h"
#include "common/process.h"
#include "common/text.h"
#include "standins/host/client_pipes.h"
#include "tests/service/service_support/ui_client.h"
#include "tests/standins/host/suspended_processes.h"
#include "tests/support/simulated_test.h"

namespace ostrivan::test {
namespace {

using standins::ClientPipes;
using testing::HasSubstr;

const UserKey kUser = UserOfSid(L"S-1-5-21-1-2-3-1001");

using Names = SimulatedTest;

TEST_F(Names, ANameWhoseOwnerServesItsPipeIsNotTakenAtTheRegistration) {
    UiClient twin("Twin");
    ClientProcesses processes;
    ClientPipes pipes(processes);
    ASSERT_TRUE(pipes.Subscribe("Twin", GetCurrentProcessId(), kUser, {}));
    const DWORD other = GetCurrentProcessId() + 4;
    // A client's messages leave in order on one thread, behind the host's look at who serves the pipe: once one has
    // come, that look has ended. And the client takes one connection at a time, so a probe made before a message is
    // counted once the message has come.
    const auto delivered = [&] {
        pipes.Broadcast(kServiceSenderId, "{}", kNoOrigin);
        return twin.Next(kServiceSenderId) == "{}";
    };
    ASSERT_TRUE(delivered());
    ASSERT_GT(twin.Probes(), 0u);
    // The owner is seen to serve the pipe: the name is refused without a look at the pipe's server.
    const size_t probes = twin.Probes();
    EXPECT_FALSE(pipes.MayUse("Twin", other, kUser));
    ASSERT_TRUE(delivered());
    EXPECT_EQ(twin.Probes(), probes);

    // As a process would that MayUse let in before the owner was seen to serve.
    // However often, the refusal is written once a minute.
    for (int i = 0; i < 40; ++i) EXPECT_FALSE(pipes.Subscribe("Twin", other, kUser, {}));
    EXPECT_EQ(TimesLogged("used a name that another process has"), 1u) << "for 40 refusals";
    EXPECT_TRUE(delivered());
}

// The users that hold places of their own, each as many as one user may.
UserKey UserOfPlace(size_t place) {
    return UserOfSid((L"S-1-5-21-7000-" + std::to_wstring(2000 + place / ClientPipes::kMostClientsOfAUser)).c_str());
}

// Processes of several users that hold every place for a client and end: their places and names are free at once, for
// another process's registration, without a message between that could have found them gone.
TEST_F(Names, TheClientsOfProcessesThatHaveEndedGiveUpTheirPlacesAndNamesAtOnce) {
    const size_t places = ClientPipes::kMostClients - 1;  // beside the interface's own
    SuspendedProcesses started;
    std::vector<DWORD> owners;
    while (owners.size() * ClientPipes::kMostNamesPerProcess < places) owners.push_back(started.Start());
    ClientProcesses processes;
    ClientPipes pipes(processes);
    for (size_t i = 0; i < places; ++i) {
        ASSERT_TRUE(
            pipes.Subscribe(Format("Held%zu", i), owners[i / ClientPipes::kMostNamesPerProcess], UserOfPlace(i), {}))
            << i;
    }
    // Within the seconds that a name's owner has to serve its pipe.
    ASSERT_FALSE(pipes.Subscribe("Late", GetCurrentProcessId(), kUser, {}));
    EXPECT_FALSE(pipes.MayUse("Held0", GetCurrentProcessId(), kUser));

    for (const Handle& owner : started.Processes()) {
        ASSERT_TRUE(TerminateProcess(owner.get(), 0));
        ASSERT_EQ(WaitForSingleObject(owner.get(), INFINITE), WAIT_OBJECT_0);
    }
    // Whether or not Windows has told the host of their ends yet.
    EXPECT_TRUE(pipes.MayUse("Held0", GetCurrentProcessId(), kUser));
    EXPECT_TRUE(pipes.Subscribe("Late", GetCurrentProcessId(), kUser, {}));
}

// One user's processes, four names each, take only that user's places, however many they try for: each other user
// still finds as many, until all are taken, and the interface's own name finds its place beside them.
TEST_F(Names, OneUsersProcessesTakeOnlyTheirUsersPlaces) {
    SuspendedProcesses started;
    ClientProcesses processes;
    ClientPipes pipes(processes);
    const auto subscribe = [&](const std::wstring& sid, size_t tries) {
        const UserKey user = UserOfSid(sid.c_str());
        size_t taken = 0;
        for (size_t i = 0; i < tries; ++i) {
            const DWORD owner = started.Start();
            for (size_t name = 0; name < ClientPipes::kMostNamesPerProcess; ++name) {
                taken += pipes.Subscribe(Format("P%luN%zu", owner, name), owner, user, {});
            }
        }
        return taken;
    };
    const size_t others = ClientPipes::kMostClients - 1;
    EXPECT_EQ(subscribe(L"S-1-5-21-7000-1001", 8), ClientPipes::kMostClientsOfAUser) << "of 32 tried";
    size_t taken = ClientPipes::kMostClientsOfAUser;
    for (int user = 1002; taken < others; ++user) {
        const size_t expected = std::min(ClientPipes::kMostClientsOfAUser, others - taken);
        EXPECT_EQ(subscribe(L"S-1-5-21-7000-" + std::to_wstring(user), 3), expected) << user;
        taken += expected;
    }
    EXPECT_EQ(subscribe(L"S-1-5-21-7000-1999", 1), 0u) << "every place is taken";
    EXPECT_TRUE(pipes.Subscribe(ClientPipes::kInterfaceName, started.Start(), UserOfSid(L"S-1-5-21-7000-1999"), {}));
}

// The owner of a name is held in the host's one table of client processes, where a user keeps only so many: however
// many processes the owner's user starts after it, the owner stays known, and its name its own. Were it pushed out, its
// id could name another process, and its name would be free for any.
TEST_F(Names, AUsersFloodOfProcessesLeavesTheOwnerOfANameKnown) {
    UiClient twin("Twin");
    ClientProcesses processes;
    ClientPipes pipes(processes);
    ASSERT_TRUE(pipes.Subscribe("Twin", GetCurrentProcessId(), kUser, {}));
    const auto delivered = [&] {
        pipes.Broadcast(kServiceSenderId, "{}", kNoOrigin);
        return twin.Next(kServiceSenderId) == "{}";
    };
    ASSERT_TRUE(delivered());  // and so the owner is seen to serve the pipe

    SuspendedProcesses flood;
    const UserKey& user = kUser;
    for (size_t i = 0; i < ClientProcesses::kMostProcessesOfAUser; ++i) processes.Note(user, flood.Start());
    EXPECT_EQ(processes.UserOf(GetCurrentProcessId()), user);
    EXPECT_EQ(processes.UserOf(GetProcessId(flood.Processes().front().get())), std::nullopt)
        << "the oldest of the rest";
    EXPECT_FALSE(pipes.MayUse("Twin", GetCurrentProcessId() + 4, kUser));
    EXPECT_TRUE(delivered());

    // Once the name is forgotten, the owner is one of its user's processes like any other.
    pipes.Forget("Twin");
    processes.Note(user, flood.Start());
    EXPECT_EQ(processes.UserOf(GetCurrentProcessId()), std::nullopt);
}

}  // namespace
}  // namespace ostrivan::test
