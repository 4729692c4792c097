#include "standins/host/pipe_io.h"

#include <algorithm>

#include "common/sizes.h"

namespace ostrivan::standins {

bool PipeIo::AwaitClient(HANDLE pipe) {
    DWORD unused = 0;
    const DWORD error = wait_.Finish(pipe, ConnectNamedPipe(pipe, wait_.Begin()), INFINITE, unused);
    return error == ERROR_SUCCESS || error == ERROR_PIPE_CONNECTED;
}

namespace {

// Most messages fit in the first piece, read on the stack; the pipe then tells how much is left of a longer one, which
// is read into a buffer of that size: no message costs more memory than it holds.
constexpr size_t kFirstPiece = 4 * kKiB;
// What is left beyond the limit is read and thrown away in pieces of at most this.
constexpr size_t kLargestDiscard = kMiB;

}  // namespace

DWORD PipeIo::ReadPiece(HANDLE pipe, char* into, size_t size, DWORD& count) {
    count = 0;
    const BOOL started = ReadFile(pipe, into, static_cast<DWORD>(size), nullptr, wait_.Begin());
    return wait_.Finish(pipe, started, limitMs_, count);
}

std::optional<std::string> PipeIo::Read(HANDLE pipe, size_t limit) {
    const size_t kept = limit < SIZE_MAX ? limit + 1 : limit;
    char first[kFirstPiece];
    DWORD count = 0;
    DWORD error = ReadPiece(pipe, first, sizeof first, count);
    std::string message(first, std::min<size_t>(count, kept));
    std::string discarded;
    while (error == ERROR_MORE_DATA) {
        DWORD left = 0;
        // A pipe that does not say is read on in pieces of the first's size.
        if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, nullptr, &left) || left == 0) left = kFirstPiece;
        const size_t room = kept - message.size();
        if (room > 0) {
            const size_t at = message.size();
            message.resize(at + std::min<size_t>(left, room));
            error = ReadPiece(pipe, message.data() + at, message.size() - at, count);
            message.resize(at + count);
        } else {
            if (discarded.empty()) discarded.resize(std::min<size_t>(left, kLargestDiscard));
            error = ReadPiece(pipe, discarded.data(), std::min<size_t>(left, discarded.size()), count);
        }
    }
    if (error != ERROR_SUCCESS) return std::nullopt;
    return message;
}

bool PipeIo::Write(HANDLE pipe, const std::string& message) {
    DWORD count = 0;
    const BOOL started = WriteFile(pipe, message.data(), static_cast<DWORD>(message.size()), nullptr, wait_.Begin());
    const DWORD error = wait_.Finish(pipe, started, WriteLimitMs(limitMs_, message.size()), count);
    SetLastError(error);
    return error == ERROR_SUCCESS;
}

}  // namespace ostrivan::standins
