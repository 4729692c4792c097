#include "standins/host/pipe_io.h"

namespace ostrivan::standins {

bool PipeIo::AwaitClient(HANDLE pipe) {
    DWORD unused = 0;
    const DWORD error = Finish(pipe, ConnectNamedPipe(pipe, Begin()), INFINITE, unused);
    return error == ERROR_SUCCESS || error == ERROR_PIPE_CONNECTED;
}

std::optional<std::string> PipeIo::Read(HANDLE pipe, size_t limit) {
    std::string message;
    for (char piece[4096];;) {
        DWORD count = 0;
        const DWORD error = Finish(pipe, ReadFile(pipe, piece, sizeof piece, nullptr, Begin()), limitMs_, count);
        if (error != ERROR_SUCCESS && error != ERROR_MORE_DATA) return std::nullopt;
        if (message.size() <= limit) message.append(piece, count);
        if (error == ERROR_SUCCESS) return message;
    }
}

bool PipeIo::Write(HANDLE pipe, const std::string& message) {
    DWORD count = 0;
    const BOOL started = WriteFile(pipe, message.data(), static_cast<DWORD>(message.size()), nullptr, Begin());
    return Finish(pipe, started, limitMs_, count) == ERROR_SUCCESS;
}

OVERLAPPED* PipeIo::Begin() {
    overlapped_ = {};
    overlapped_.hEvent = done_.get();
    return &overlapped_;
}

DWORD PipeIo::Finish(HANDLE pipe, BOOL started, DWORD limit, DWORD& transferred) {
    const DWORD error = started ? ERROR_SUCCESS : GetLastError();
    if (error == ERROR_IO_PENDING) {
        const HANDLE events[] = {done_.get(), stop_.get()};
        if (WaitForMultipleObjects(2, events, /*all*/ FALSE, limit) != WAIT_OBJECT_0) CancelIoEx(pipe, &overlapped_);
    } else if (error != ERROR_SUCCESS && error != ERROR_MORE_DATA) {
        return error;
    }
    return GetOverlappedResult(pipe, &overlapped_, &transferred, /*wait*/ TRUE) ? ERROR_SUCCESS : GetLastError();
}

}  // namespace ostrivan::standins
