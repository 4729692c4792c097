// How much may wait for one client, whatever it does: so many bytes, and so many messages while it takes none. One that
// has taken a message within kTakingMs is only slow, as on a busy computer, and gets all messages that fit in the
// bytes. Any thread.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>

namespace ostrivan::standins {

class WaitingLimit {
public:
    static constexpr size_t kMostBytes = 4 * 1024 * 1024;
    static constexpr size_t kMostMessages = 1000;
    static constexpr ULONGLONG kTakingMs = 10'000;

    // Whether a message of that size may wait for the client; if so, it counts until Left. The first that may not is
    // logged, and then none until the client takes one.
    bool Admit(const std::string& client, size_t size);
    // The message no longer waits: the client took it, or it could not be sent.
    void Left(size_t size, bool taken);

private:
    bool IsTaking() const;

    std::atomic<size_t> messages_ = 0;
    std::atomic<size_t> bytes_ = 0;
    std::atomic<bool> overflowing_ = false;
    std::atomic<ULONGLONG> lastTaken_ = 0;  // when it last took a message; never at first
};

}  // namespace ostrivan::standins
