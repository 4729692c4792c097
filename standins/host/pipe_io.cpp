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

// A message is read in pieces of the size that the limit asks for, within these: a long one costs the peer few round
// trips, and a short one little memory.
constexpr size_t kSmallestPiece = 4 * kKiB;
constexpr size_t kLargestPiece = kMiB;

}  // namespace

std::optional<std::string> PipeIo::Read(HANDLE pipe, size_t limit) {
    std::string message;
    std::string piece(std::clamp(limit, kSmallestPiece, kLargestPiece), '\0');
    for (;;) {
        DWORD count = 0;
        const BOOL started = ReadFile(pipe, piece.data(), static_cast<DWORD>(piece.size()), nullptr, wait_.Begin());
        const DWORD error = wait_.Finish(pipe, started, limitMs_, count);
        if (error != ERROR_SUCCESS && error != ERROR_MORE_DATA) return std::nullopt;
        if (message.size() <= limit) message.append(piece, 0, count);
        if (error == ERROR_SUCCESS) return message;
    }
}

bool PipeIo::Write(HANDLE pipe, const std::string& message) {
    DWORD count = 0;
    const BOOL started = WriteFile(pipe, message.data(), static_cast<DWORD>(message.size()), nullptr, wait_.Begin());
    const DWORD error = wait_.Finish(pipe, started, WriteLimitMs(limitMs_, message.size()), count);
    SetLastError(error);
    return error == ERROR_SUCCESS;
}

}  // namespace ostrivan::standins
