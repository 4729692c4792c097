// What the threads around one run of the user interface's message server share. Any thread may use it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "common/handle.h"

namespace ostrivan {

// What the start's callback receives, in place of a message, when the server cannot serve its name and ends.
inline constexpr char kServerFailed[] = "ERROR_UI_MSG_SERVER_FAILED";

// Once set, it stays set, so a waiter that comes late does not miss it.
class ServerEndSignal {
public:
    void Set();
    void Wait();
    // False when the limit passed first.
    bool WaitFor(std::chrono::milliseconds limit);
    bool IsSet();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool ended_ = false;
};

// Each start makes a new one, so the stop worker of one run cannot stop the next.
struct MessageServer {
    explicit MessageServer(std::string name) : clientName(std::move(name)) {}

    // Ends every wait of the server and of its jobs at once, whatever a client does.
    void RequestStop() {
        stopRequested = true;
        stop.Set();
    }

    const std::string clientName;
    std::atomic<bool> stopRequested = false;
    const Event stop;
    ServerEndSignal serverEnd;
};

}  // namespace ostrivan
