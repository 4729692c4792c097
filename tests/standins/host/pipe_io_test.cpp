// The host's pipe transfers: each message is read whole into a buffer of its own size, and a write gives up on a peer
// that stalls, but not on one that takes a long message at the pace that the interface itself is held to.
#include "standins/host/pipe_io.h"

#include <thread>
#include <vector>

#include "common/owned.h"
#include "common/pipe_server.h"
#include "common/sizes.h"
#include "tests/support/simulated_test.h"

namespace ostrivan::test {
namespace {

using standins::PipeIo;

constexpr char kPipe[] = "\\\\.\\pipe\\PipeIoTest";
// Short, so that the reader's pause passes it several times over.
constexpr DWORD kLimitMs = 100;

Handle Serve() {
    return Handle(CreateNamedPipeA(kPipe, PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                                   PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE, 1, 4096, 4096, 0, nullptr));
}

Handle OpenClientEnd() {
    return Handle(
        CreateFileA(kPipe, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
}

using PipeTransfers = SimulatedTest;

// A reader that pauses for many times the limit after the first piece of a 16 MiB message, as a busy interface may, and
// then takes the rest: the write's limit has grown by 4 seconds with the message, and so the message arrives whole.
TEST_F(PipeTransfers, ALongMessageHasMoreTimeThanTheLimitToBeTaken) {
    const Handle server = Serve();
    ASSERT_TRUE(server) << GetLastError();
    const Event stop;
    const std::string message(16 * kMiB, 'm');

    std::string taken;
    std::jthread reader([&] {
        PipeWait wait(stop);
        DWORD count = 0;
        wait.Finish(server.get(), ConnectNamedPipe(server.get(), wait.Begin()), INFINITE, count);
        std::string piece(kMiB, '\0');
        for (bool first = true;; first = false) {
            const BOOL started =
                ReadFile(server.get(), piece.data(), static_cast<DWORD>(piece.size()), nullptr, wait.Begin());
            const DWORD error = wait.Finish(server.get(), started, INFINITE, count);
            taken.append(piece, 0, count);
            if (error != ERROR_MORE_DATA) return;
            if (first) Sleep(5 * kLimitMs);  // slow in real time, which is what the limit counts
        }
    });
    const ScopeExit stopped([&] { stop.Set(); });  // ends the reader's waits, however the test ends
    Handle client = OpenClientEnd();
    ASSERT_TRUE(client) << GetLastError();
    PipeIo io(stop, kLimitMs);
    EXPECT_TRUE(io.Write(client.get(), message)) << GetLastError();
    client.reset();  // a reader left with half a message sees the pipe end
    reader.join();
    EXPECT_EQ(taken.size(), message.size());
}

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
