// How much may wait for one client, whatever it does: so many bytes, and so many messages while it takes none. One that
// has taken a message within kTakingMs is only slow, as on a busy computer, and gets all messages that fit in the
// bytes, which hold the longest message that the service sends. Any thread.
#pragma once

#include <windows.h>

#include <atomic>
#include <optional>
#include <string>

#include "interfaces/outside/service_pipe.h"

namespace ostrivan::standins {

class WaitingLimit {
public:
    static constexpr size_t kMostBytes = kLongestClientMessage;
    static constexpr size_t kMostMessages = 1000;
    static constexpr ULONGLONG kTakingMs = 10'000;

    // The texts that tell a client which limit made it lose a message.
    static constexpr char kBytesLimit[] = "at most 32 MiB of messages wait for one client";
    static constexpr char kMessagesLimit[] = "at most 1000 messages wait for a client that takes none";

    struct Refusal {
        const char* limit;  // kBytesLimit or kMessagesLimit
        bool first;         // of a run of refusals, which ends when the client takes a message
    };

    // Nothing when a message of that size may wait for the client: it then counts until Left. Otherwise which limit
    // it would pass; the first refusal of a run is logged.
    std::optional<Refusal> Admit(const std::string& client, size_t size);
    // The message no longer waits: the client took it, or it could not be sent.
    void Left(size_t size, bool taken);

private:
    bool IsTaking() const;

    std::atomic<size_t> messages_ = 0;
    std::atomic<size_t> bytes_ = 0;
    std::atomic<bool> overflowing_ = false;
    std::atomic<ULONGLONG> lastTaken_ = 0;  // when it last took a message; never at first
};

static_assert(WaitingLimit::kMostBytes == 32 * 1024 * 1024, "kBytesLimit names the limit");

}  // namespace ostrivan::standins
