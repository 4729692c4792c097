// Serving a named pipe: making its instances, and waiting on them without letting a peer hold a thread.
#pragma once

#include <windows.h>

#include <string>

#include "common/handle.h"

namespace ostrivan {

// An instance of a message pipe at `path` (\\.\pipe\...), opened for overlapped use, that only local clients may
// reach, with the access of `descriptor` (see AccessList). The first instance of a server must be the first of its
// name, so that no one else serves it: then a name already served fails with ERROR_ACCESS_DENIED. An empty handle,
// with the last error set, when the instance cannot be made.
Handle CreatePipeInstance(const std::string& path, const std::wstring& descriptor, bool first);

// One overlapped operation after another on a pipe; each also ends when `stop` is set, and after its limit. One
// thread at a time.
class PipeWait {
public:
    explicit PipeWait(const Event& stop) : stop_(stop) {}

    // The operation's OVERLAPPED, for the call that starts it.
    OVERLAPPED* Begin();

    // The operation's Windows error, given what starting it returned: ERROR_TIMEOUT when `limitMs` passed first, and
    // ERROR_OPERATION_ABORTED at the stop. `transferred` counts the bytes moved, also with ERROR_MORE_DATA.
    DWORD Finish(HANDLE pipe, BOOL started, DWORD limitMs, DWORD& transferred);

private:
    const Event& stop_;
    const Event done_;
    OVERLAPPED overlapped_{};
};

}  // namespace ostrivan
