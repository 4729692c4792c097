// The host's pipe is its own, and holds only so many connections of one process at once, so that no program can take
// every instance.
#include <atomic>
#include <list>
#include <system_error>

#include "common/access_list.h"
#include "common/owned.h"
#include "standins/host/request_pipe.h"
#include "tests/service/service_support/ui_client.h"
#include "tests/support/simulated_test.h"

namespace ostrivan::test {
namespace {

using standins::ConnectionLimit;
using standins::RequestPipe;
using testing::HasSubstr;

// The host makes a new instance once the last free one is taken.
Handle Connect() {
    Handle pipe;
    const bool connected = Eventually([&] {
        pipe.reset(CreateFileA(kServicePipe, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        return pipe || (GetLastError() == ERROR_PIPE_BUSY && WaitNamedPipeA(kServicePipe, 1000) && false);
    });
    return connected ? std::move(pipe) : Handle();
}

bool SendRequest(const Handle& pipe) {
    DWORD mode = PIPE_READMODE_MESSAGE;
    DWORD written = 0;
    return SetNamedPipeHandleState(pipe.get(), &mode, nullptr, nullptr) &&
           WriteFile(pipe.get(), "{}", 2, &written, nullptr);
}

class Connections : public SimulatedTest {
protected:
    std::atomic<size_t> answering = 0;
    Event release;
    // Each request is held until the test lets them all go.
    RequestPipe pipe{[this](const std::string&, const RequestPipe::Caller&) {
                         ++answering;
                         WaitForSingleObject(release.get(), INFINITE);
                         return std::string("{}");
                     },
                     [](DWORD) { return UserOfSid(L"S-1-5-21-1-2-3-1001"); }};
};

TEST_F(Connections, OneProcessHoldsOnlySoManyAndTheNextIsClosedUnanswered) {
    const ScopeExit released([&] { release.Set(); });
    std::list<Handle> held;
    for (size_t i = 0; i < ConnectionLimit::kMostPerProcess; ++i) {
        ASSERT_TRUE(SendRequest(held.emplace_back(Connect()))) << i;
    }
    ASSERT_TRUE(Eventually([&] { return answering == ConnectionLimit::kMostPerProcess; }));

    // The host may close it before its request is written, or after: either way it is never answered.
    const Handle next = Connect();
    ASSERT_TRUE(next);
    SendRequest(next);
    char reply[16];
    DWORD count = 0;
    bool answered = true;
    EXPECT_TRUE(ComesBackSoon([&] { answered = ReadFile(next.get(), reply, sizeof reply, &count, nullptr); },
                              [&] { release.Set(); }));
    EXPECT_FALSE(answered);
    EXPECT_EQ(answering, ConnectionLimit::kMostPerProcess);
    EXPECT_THAT(Logged(), HasSubstr("which holds 64"));
}

TEST_F(Connections, NoSecondServerOfThePipeStarts) {
    const auto handler = [](const std::string&, const RequestPipe::Caller&) { return std::string(); };
    EXPECT_THROW(RequestPipe(handler, [](DWORD) { return UserKey(); }), std::system_error);
}

}  // namespace
}  // namespace ostrivan::test
