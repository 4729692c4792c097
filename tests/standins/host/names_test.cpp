// A client's name is the process's that serves its pipe: no other process may take it, also not in the moment between
// the look at who may use the name and the registration.
#include "standins/host/client_pipes.h"
#include "tests/service/service_support/ui_client.h"
#include "tests/support/simulated_test.h"

namespace ostrivan::test {
namespace {

using standins::ClientPipes;
using testing::HasSubstr;

constexpr wchar_t kUser[] = L"S-1-5-21-1-2-3-1001";

using Names = SimulatedTest;

TEST_F(Names, ANameWhoseOwnerServesItsPipeIsNotTakenAtTheRegistration) {
    UiClient twin("Twin");
    ClientPipes pipes;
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
    EXPECT_FALSE(pipes.Subscribe("Twin", other, kUser, {}));
    EXPECT_THAT(Logged(), HasSubstr("used a name that another process has"));
    EXPECT_TRUE(delivered());
}

}  // namespace
}  // namespace ostrivan::test
