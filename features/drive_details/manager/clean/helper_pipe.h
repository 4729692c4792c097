// The server's end of the pipe to the clean-up helper. Every wait has a limit, so the helper cannot hold the caller.
//
// After a failure the thread's last error says why.
#pragma once

#include <optional>

#include "common/clean_protocol.h"
#include "common/handle.h"
#include "platform/clock.h"

namespace ostrivan::drive_details {

class HelperPipe {
public:
    // Fails while anyone else holds the pipe's name.
    bool Create();
    void Close() { pipe_.reset(); }

    // Waits for that very process to open the pipe. ERROR_TIMEOUT: it is still running but has not done so;
    // ERROR_PROCESS_ABORTED: it has ended; ERROR_ACCESS_DENIED: another process got there first.
    bool Accept(HANDLE process);

    // A failure closes the pipe, since the two ends are no longer in step.
    bool Write(const clean::Frame& frame);
    std::optional<clean::Frame> Read(platform::Milliseconds limit = kTransferLimit);

    bool HasUnreadBytes() const;

    // For a frame that the other end has no reason to delay.
    static constexpr std::chrono::minutes kTransferLimit{2};

private:
    OVERLAPPED* Begin();
    bool AwaitClient(HANDLE process);
    std::optional<DWORD> Complete(BOOL started, platform::Milliseconds limit);
    void Abandon(DWORD error);

    Handle pipe_;
    Event done_;
    OVERLAPPED overlapped_{};
};

}  // namespace ostrivan::drive_details
