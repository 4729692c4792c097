#include "standins/host/pipe_io.h"

namespace ostrivan::standins {

bool PipeIo::AwaitClient(HANDLE pipe) {
    DWORD unused = 0;
    const DWORD error = wait_.Finish(pipe, ConnectNamedPipe(pipe, wait_.Begin()), INFINITE, unused);
    return error == ERROR_SUCCESS || error == ERROR_PIPE_CONNECTED;
}

std::optional<std::string> PipeIo::Read(HANDLE pipe, size_t limit) {
    std::string message;
    for (char piece[4096];;) {
        DWORD count = 0;
        const DWORD error =
            wait_.Finish(pipe, ReadFile(pipe, piece, sizeof piece, nullptr, wait_.Begin()), limitMs_, count);
        if (error != ERROR_SUCCESS && error != ERROR_MORE_DATA) return std::nullopt;
        if (message.size() <= limit) message.append(piece, count);
        if (error == ERROR_SUCCESS) return message;
    }
}

bool PipeIo::Write(HANDLE pipe, const std::string& message) {
    DWORD count = 0;
    const BOOL started = WriteFile(pipe, message.data(), static_cast<DWORD>(message.size()), nullptr, wait_.Begin());
    return wait_.Finish(pipe, started, limitMs_, count) == ERROR_SUCCESS;
}

}  // namespace ostrivan::standins
