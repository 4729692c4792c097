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
    // The host's own look first, and then until the owner is seen to serve the pipe, each look at the name asks the
    // pipe's server.
    ASSERT_TRUE(Eventually([&] { return twin.Probes() > 0; }));
    ASSERT_TRUE(Eventually([&] {
        const size_t probes = twin.Probes();
        return !pipes.MayUse("Twin", other) && twin.Probes() == probes;
    }));

    // As a process would that MayUse let in before the owner was seen to serve.
    EXPECT_FALSE(pipes.Subscribe("Twin", other, kUser, {}));
    EXPECT_THAT(Logged(), HasSubstr("used a name that another process has"));
    pipes.Broadcast(kServiceSenderId, "{}", kNoOrigin);
    EXPECT_EQ(twin.Next(kServiceSenderId), "{}");
}

}  // namespace
}  // namespace ostrivan::test
