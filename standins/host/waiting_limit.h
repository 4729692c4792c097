// How much may wait for one client, whatever it does: so many bytes, and so many messages while it takes none. One that
// has taken a message within kTakingMs is only slow, as on a busy computer, and gets all messages that fit in the
// bytes. A message longer than a client's bytes, such as the longest that the service sends, may wait beside them on
// its own, while the host as a whole holds only a few of those: so what waits in the host stays near 4 MiB a client,
// however many clients a user's long replies go to. Any thread.
#pragma once

#include <windows.h>

#include <atomic>
#include <optional>
#include <string>

#include "common/sizes.h"
#include "interfaces/outside/service_pipe.h"

namespace ostrivan::standins {

class WaitingLimit {
public:
    // Of messages of up to that length, for one client.
    static constexpr size_t kMostBytes = 4 * kMiB;
    // Of longer messages, of up to kLongestClientMessage each: one for each client, and so much in the whole host.
    static constexpr size_t kMostLongBytes = 2 * kLongestClientMessage;
    static constexpr size_t kMostMessages = 1000;
    static constexpr ULONGLONG kTakingMs = 10'000;

    // The texts that tell a client which limit made it lose a message.
    static constexpr char kBytesLimit[] = "at most 4 MiB of messages wait for one client";
    static constexpr char kLongLimit[] =
        "a message of more than 4 MiB waits alone, of at most 32 MiB, and 64 MiB of them for all clients";
    static constexpr char kMessagesLimit[] = "at most 1000 messages wait for a client that takes none";

    struct Refusal {
        const char* limit;  // one of the texts above
        bool first;         // of a run of refusals, which ends when the client takes a message
    };

    // Nothing when a message of that size may wait for the client: it then counts until Left. Otherwise which limit
    // it would pass; the first refusal of a run is logged.
    std::optional<Refusal> Admit(const std::string& client, size_t size);
    // The message no longer waits: the client took it, or it could not be sent.
    void Left(size_t size, bool taken);

private:
    bool IsTaking() const;
    // A place for a message longer than kMostBytes, for this client and in the host.
    bool TakeLongPlace(size_t size);

    std::atomic<size_t> messages_ = 0;
    std::atomic<size_t> bytes_ = 0;
    std::atomic<bool> longWaits_ = false;
    std::atomic<bool> overflowing_ = false;
    std::atomic<ULONGLONG> lastTaken_ = 0;  // when it last took a message; never at first
};

static_assert(WaitingLimit::kMostBytes == 4 * kMiB && kLongestClientMessage == 32 * kMiB &&
                  WaitingLimit::kMostLongBytes == 64 * kMiB,
              "the limits' texts name them");

}  // namespace ostrivan::standins
