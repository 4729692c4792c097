// Keeps the events of a feature's run behind the reply to the request that caused them: a run that fails at once must
// not be reported as ended before it is reported as started.
#pragma once

#include <mutex>

namespace ostrivan {

class EventGate {
public:
    // For the command thread, which opens the gate after it has replied. It must not wait for the run in between.
    void Close() {
        if (!closed_) closed_.lock();
    }
    void Open() {
        if (closed_) closed_.unlock();
    }

    // Before each event. Waits while another thread has the gate closed.
    void Pass() { const std::lock_guard lock(mutex_); }

private:
    std::recursive_mutex mutex_;
    std::unique_lock<std::recursive_mutex> closed_{mutex_, std::defer_lock};
};

}  // namespace ostrivan
