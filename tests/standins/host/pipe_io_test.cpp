// The host's pipe transfers: each message is read whole into a buffer of its own size.
#include "standins/host/pipe_io.h"

#include <thread>
#include <vector>

#include "common/pipe_server.h"
#include "common/sizes.h"
#include "tests/support/simulated_test.h"

namespace ostrivan::test {
namespace {

using standins::PipeIo;

constexpr char kPipe[] = "\\\\.\\pipe\\PipeIoTest";

Handle Serve() {
    return Handle(CreateNamedPipeA(kPipe, PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                                   PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE, 1, 4096, 4096, 0, nullptr));
}

Handle OpenClientEnd() {
    return Handle(
        CreateFileA(kPipe, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
}

using PipeTransfers = SimulatedTest;

// Messages are read whole, whatever their size; of one longer than the reader's limit only the limit and a byte are
// kept, and the message after it is read as it was sent.
TEST_F(PipeTransfers, EachMessageIsReadWholeAndOneBeyondTheLimitIsCut) {
    const Handle server = Serve();
    ASSERT_TRUE(server) << GetLastError();
    const Event stop;
    const std::vector<std::string> messages = {"{}",
                                               std::string(4 * kKiB, 'a'),
                                               std::string(4 * kKiB + 1, 'b'),
                                               std::string(3 * kMiB + 7, 'c'),
                                               std::string(5 * kMiB, 'd'),
                                               "last"};
    std::jthread writer([&] {
        const Handle client = OpenClientEnd();
        PipeIo io(stop);
        for (const std::string& message : messages) EXPECT_TRUE(io.Write(client.get(), message));
    });
    PipeIo io(stop);
    ASSERT_TRUE(io.AwaitClient(server.get()));
    constexpr size_t kLimit = 4 * kMiB;
    for (const std::string& message : messages) {
        const auto read = io.Read(server.get(), kLimit);
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, message.size() > kLimit ? message.substr(0, kLimit + 1) : message) << message.size();
    }
}

}  // namespace
}  // namespace ostrivan::test
