// What waits in the host for its clients is bounded for all users together, not only for each.
#include <vector>

#include "common/access_list.h"
#include "common/client_processes.h"
#include "common/handle.h"
#include "common/process.h"
#include "common/sizes.h"
#include "common/text.h"
#include "interfaces/feature/feature.h"
#include "standins/host/client_pipes.h"
#include "tests/standins/host/suspended_processes.h"
#include "tests/support/simulated_test.h"

namespace ostrivan::test {
namespace {

using standins::ClientPipes;
using standins::LongRoom;
using standins::WaitingLimit;

using Waiting = SimulatedTest;

// Four users' two clients each hold 30 MiB apiece, 60 of each user's 64 MiB and 240 in all; a fifth user's client
// then finds no room in all for another 30 MiB, though its user holds nothing, and it is told which limit it passed.
TEST_F(Waiting, LongMessagesForAllUsersHoldOnlySoMuch) {
    constexpr size_t kSize = 30 * kMiB;
    static_assert(4 * 2 * kSize <= LongRoom::kMostInAll && 4 * 2 * kSize + kSize > LongRoom::kMostInAll);
    static_assert(2 * kSize <= LongRoom::kMostForUser && kSize > WaitingLimit::kMostBytes);
    SuspendedProcesses owners;
    ClientProcesses processes;
    ClientPipes pipes(processes);
    for (int user = 1; user <= 5; ++user) {
        const DWORD owner = owners.Start();
        const UserKey sid = UserOfSid((L"S-1-5-21-7000-" + std::to_wstring(1000 + user)).c_str());
        for (int client = 0; client < (user < 5 ? 2 : 1); ++client) {
            ASSERT_TRUE(pipes.Subscribe(Format("User%dClient%d", user, client), owner, sid, {}));
        }
    }
    // The service's own message goes to every client, in the order in which they came.
    pipes.Broadcast(kServiceSenderId, std::string(kSize, 'x'), kNoOrigin);
    EXPECT_EQ(TimesLogged("Dropping messages for "), 1u);
    EXPECT_EQ(TimesLogged(Format("Dropping messages for User5Client0: %s", WaitingLimit::kLongLimit)), 1u);
}

}  // namespace
}  // namespace ostrivan::test
