#include "common/pipe_server.h"

#include "common/access_list.h"

namespace ostrivan {
namespace {

constexpr DWORD kBufferSize = 4096;

}  // namespace

Handle CreatePipeInstance(const std::string& path, const std::wstring& descriptor, bool first) {
    // FILE_FLAG_FIRST_PIPE_INSTANCE alone is not enforced everywhere.
    if (first && IsPipeServed(path)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return {};
    }
    AccessList access(descriptor);
    const DWORD openMode = PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0);
    return Handle(CreateNamedPipeA(
        path.c_str(), openMode, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
        PIPE_UNLIMITED_INSTANCES, kBufferSize, kBufferSize, /*default time-out*/ 0, access.get()));
}

OVERLAPPED* PipeWait::Begin() {
    overlapped_ = {};
    overlapped_.hEvent = done_.get();
    return &overlapped_;
}

DWORD PipeWait::Finish(HANDLE pipe, BOOL started, DWORD limitMs, DWORD& transferred) {
    transferred = 0;
    const DWORD error = started ? ERROR_SUCCESS : GetLastError();
    bool cancelled = false;
    if (error == ERROR_IO_PENDING) {
        const HANDLE events[] = {done_.get(), stop_.get()};
        if (WaitForMultipleObjects(2, events, /*all*/ FALSE, limitMs) != WAIT_OBJECT_0) {
            cancelled = true;
            CancelIoEx(pipe, &overlapped_);
        }
    } else if (error != ERROR_SUCCESS && error != ERROR_MORE_DATA) {
        return error;
    }
    // A cancellation that came too late leaves the operation's own outcome.
    if (GetOverlappedResult(pipe, &overlapped_, &transferred, /*wait*/ TRUE)) return ERROR_SUCCESS;
    const DWORD result = GetLastError();
    if (result == ERROR_MORE_DATA) return result;
    transferred = 0;
    return cancelled && result == ERROR_OPERATION_ABORTED && !stop_.IsSet() ? ERROR_TIMEOUT : result;
}

}  // namespace ostrivan
