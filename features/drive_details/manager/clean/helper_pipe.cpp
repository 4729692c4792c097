/*
 * Moves frames of a fixed size over an overlapped pipe and puts a limit on each wait. An operation
 * is started under the lock and awaited outside it, so that Cancel can get in meanwhile. Write and
 * Read repeat Transfer until a frame is whole, and Complete turns each started operation into a
 * byte count or closes the pipe. They all share one OVERLAPPED and one event, so only one
 * operation may be pending at a time. Create comes first, then Accept, then the frames.
 */
#include "features/drive_details/manager/clean/helper_pipe.h"

namespace ostrivan::drive_details {
namespace {

using namespace std::chrono_literals;
using clean::kFrameSize;

constexpr auto kConnectLimit = 2min;
constexpr auto kExitCheckInterval = 250ms;

}  // namespace

bool HelperPipe::Create() {
    // The overlapped flag lets an operation return while it is pending, on which the limits and
    // Cancel rest. The first-instance flag makes creation fail if the name is already in use.
    constexpr DWORD kOpenMode = PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE | FILE_FLAG_OVERLAPPED;
    constexpr DWORD kPipeMode = PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS;
    constexpr DWORD kMostInstances = 2;
    // An instance still held from before would occupy the name and make the creation below fail.
    Close();
    pipe_.reset(CreateNamedPipeW(clean::kPipeName, kOpenMode, kPipeMode, kMostInstances, kFrameSize, kFrameSize,
                                 NMPWAIT_USE_DEFAULT_WAIT, nullptr));
    return static_cast<bool>(pipe_);
}

void HelperPipe::Close() {
    // Keeps the handle from being closed while Cancel is using it.
    const std::lock_guard lock(lock_);
    pipe_.reset();
}

void HelperPipe::Cancel() {
    const std::lock_guard lock(lock_);
    // Set before the pending operation is cancelled, so that the thread it wakes cannot start
    // another.
    cancelled_ = true;
    if (pipe_) CancelIoEx(pipe_.get(), nullptr);
}

bool HelperPipe::Accept(HANDLE process) {
    ULONG client = 0;
    if (!AwaitClient(process) || !GetNamedPipeClientProcessId(pipe_.get(), &client)) return false;
    // The name alone does not tell who has connected, so the client's process id is compared with
    // that of the started helper.
    if (client == GetProcessId(process)) return true;

    DisconnectNamedPipe(pipe_.get());
    // Set after the disconnect, which may change the last error itself.
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
}

bool HelperPipe::AwaitClient(HANDLE process) {
    BOOL connected = FALSE;
    DWORD error = ERROR_CANCELLED;
    {
        const std::lock_guard lock(lock_);
        if (!cancelled_) {
            connected = ConnectNamedPipe(pipe_.get(), Begin());
            error = GetLastError();
        }
    }
    // ERROR_PIPE_CONNECTED means that the client came between the creation and this call. Nothing
    // is pending then, so waiting for the event would be in vain.
    if (connected || error == ERROR_PIPE_CONNECTED) return true;
    SetLastError(error);
    if (error != ERROR_IO_PENDING) return false;

    // Waits in short steps, so that a helper that ends early is noticed within about a quarter of
    // a second, not after the full two minutes.
    for (auto waited = 0ms; !platform::Clock().WaitFor(done_.get(), kExitCheckInterval); waited += kExitCheckInterval) {
        const bool exited = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
        if (exited || waited >= kConnectLimit) {
            Abandon(exited ? ERROR_PROCESS_ABORTED : ERROR_TIMEOUT);
            return false;
        }
    }
    DWORD unused = 0;
    // The event is also set when Cancel has ended the wait. This result tells a connection from
    // that.
    return GetOverlappedResult(pipe_.get(), &overlapped_, &unused, /*wait*/ TRUE);
}

bool HelperPipe::Write(const clean::Frame& frame) {
    // A byte pipe may move a frame in pieces: after 10 bytes, the next transfer starts at offset
    // 10 and asks for 10 fewer.
    for (DWORD done = 0; done < kFrameSize;) {
        const auto count = Transfer(
            [&](OVERLAPPED* overlapped) {
                return WriteFile(pipe_.get(), frame.data() + done, kFrameSize - done, nullptr, overlapped);
            },
            kTransferLimit);
        if (!count) return false;
        done += *count;
    }
    return true;
}

std::optional<clean::Frame> HelperPipe::Read(platform::Milliseconds limit) {
    clean::Frame frame{};
    // The caller's limit applies until the first bytes arrive. From then on the other end is in
    // the middle of a frame, and each further piece gets kTransferLimit.
    for (DWORD done = 0; done < kFrameSize;) {
        const auto count = Transfer(
            [&](OVERLAPPED* overlapped) {
                return ReadFile(pipe_.get(), frame.data() + done, kFrameSize - done, nullptr, overlapped);
            },
            done == 0 ? limit : kTransferLimit);
        if (!count) return std::nullopt;
        done += *count;
    }
    return frame;
}

bool HelperPipe::HasUnreadBytes() const {
    DWORD count = 0;
    // Peeking takes nothing out of the pipe. A pipe that cannot be asked counts as having nothing
    // unread.
    return PeekNamedPipe(pipe_.get(), nullptr, 0, nullptr, &count, nullptr) && count > 0;
}

OVERLAPPED* HelperPipe::Begin() {
    // The event may still be set from the last operation and would end the next wait at once.
    done_.Reset();
    overlapped_ = {.hEvent = done_.get()};
    return &overlapped_;
}

// Starting a transfer and Cancel exclude each other, so a cancel either finds the transfer pending or keeps it from
// starting.
std::optional<DWORD> HelperPipe::Transfer(const std::function<BOOL(OVERLAPPED*)>& start, platform::Milliseconds limit) {
    BOOL started = FALSE;
    DWORD error = ERROR_CANCELLED;
    {
        const std::lock_guard lock(lock_);
        if (!cancelled_) {
            started = start(Begin());
            error = GetLastError();
        }
    }
    SetLastError(error);
    // The initial ERROR_CANCELLED has survived, so the transfer was never started and there is
    // nothing to wait for.
    if (error == ERROR_CANCELLED && !started) {
        Close();
        SetLastError(ERROR_CANCELLED);
        return std::nullopt;
    }
    return Complete(started, limit);
}

// The number of bytes that a transfer has moved, given what starting it returned.
std::optional<DWORD> HelperPipe::Complete(BOOL started, platform::Milliseconds limit) {
    if (started || GetLastError() == ERROR_IO_PENDING) {
        DWORD count = 0;
        // A transfer that finished at once skips the wait, but its byte count still comes from
        // GetOverlappedResult.
        if (!started && !platform::Clock().WaitFor(done_.get(), limit)) {
            Abandon(ERROR_TIMEOUT);
        } else if (GetOverlappedResult(pipe_.get(), &overlapped_, &count, /*wait*/ TRUE)) {
            return count;
        }
    }
    Close();
    return std::nullopt;
}

// Windows may write to the caller's buffer until the cancelled operation has really ended.
void HelperPipe::Abandon(DWORD error) {
    DWORD unused = 0;
    CancelIoEx(pipe_.get(), &overlapped_);
    GetOverlappedResult(pipe_.get(), &overlapped_, &unused, /*wait*/ TRUE);
    // Comes last, because both calls above may overwrite the error that the caller is to see.
    SetLastError(error);
}

}  // namespace ostrivan::drive_details
