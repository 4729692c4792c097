// The server's end of the pipe to the clean-up helper. Every wait has a limit, so the helper cannot hold the caller,
// and Cancel ends it at once.
//
// One thread uses it at a time, except for Cancel, which any thread may call. After a failure the thread's last error
// says why.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

#include "common/clean_protocol.h"
#include "common/handle.h"
#include "platform/clock.h"

namespace ostrivan::drive_details {

class HelperPipe {
public:
    // Fails while anyone else holds the pipe's name.
    bool Create();
    void Close();

    // Ends the transfer or wait in progress, and fails every later one with ERROR_CANCELLED until Resume.
    void Cancel();
    void Resume() { cancelled_ = false; }
    bool IsCancelled() const { return cancelled_; }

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
    std::optional<DWORD> Transfer(const std::function<BOOL(OVERLAPPED*)>& start, platform::Milliseconds limit);
    std::optional<DWORD> Complete(BOOL started, platform::Milliseconds limit);
    void Abandon(DWORD error);

    std::mutex lock_;  // between starting a transfer, Cancel and Close
    std::atomic<bool> cancelled_ = false;
    Handle pipe_;
    Event done_;
    OVERLAPPED overlapped_{};
};

}  // namespace ostrivan::drive_details
