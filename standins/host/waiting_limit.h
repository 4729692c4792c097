// How much may wait for one client, whatever it does: so many bytes, and so many messages while it takes none. One that
// has taken a message within kTakingMs is only slow, as on a busy computer, and gets all messages that fit in the
// bytes. A message longer than a client's bytes, such as the longest that the service sends, may wait beside them on
// its own, in a room that each user's clients share (LongRoom): so what one user's clients leave untaken costs no other
// user a long reply, and what waits in the host stays near 4 MiB a client, however many clients a user's long replies
// go to. Any thread.
#pragma once

#include <windows.h>

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "common/sizes.h"
#include "interfaces/outside/service_pipe.h"
#include "interfaces/user_key.h"

namespace ostrivan::standins {

// The room for messages longer than a client's bytes, of one host: so much for the clients of each user, and so much
// for all users together. Any thread.
class LongRoom {
public:
    static constexpr size_t kMostForUser = 2 * kLongestClientMessage;
    static constexpr size_t kMostInAll = 8 * kLongestClientMessage;

    // Whether a message of that size may wait for a client of that user, with `kept` more left free beside it for the
    // user's other clients. It then counts until Give.
    bool Take(const UserKey& user, size_t size, size_t kept);
    void Give(const UserKey& user, size_t size);

private:
    std::mutex mutex_;
    std::map<UserKey, size_t> held_;  // by user, of those whose clients hold some
    size_t inAll_ = 0;
};

class WaitingLimit {
public:
    // Of messages of up to that length, for one client.
    static constexpr size_t kMostBytes = 4 * kMiB;
    // Of longer messages, of up to kLongestClientMessage each: one for each client, and so much for its user's clients.
    static constexpr size_t kMostLongBytes = LongRoom::kMostForUser;
    static constexpr size_t kMostMessages = 1000;
    static constexpr ULONGLONG kTakingMs = 10'000;

    // The texts that tell a client which limit made it lose a message.
    static constexpr char kBytesLimit[] = "at most 4 MiB of messages wait for one client";
    static constexpr char kLongLimit[] =
        "a message of more than 4 MiB waits alone, of at most 32 MiB, 64 MiB of them for one user's clients and 256 "
        "MiB for all";
    static constexpr char kUntakenLimit[] =
        "a client that did not take its last message of more than 4 MiB gets another only while 32 MiB more are left "
        "for its user's other clients";
    static constexpr char kMessagesLimit[] = "at most 1000 messages wait for a client that takes none";
    static constexpr char kUnreadLimit[] =
        "a client that takes a message's connection reads it whole within 10 seconds and a millisecond more for each "
        "4 KiB";

    struct Refusal {
        const char* limit;  // one of the texts above
        bool first;         // of a run of refusals, which ends when the client takes a message
    };

    // For a client of that user; the room outlives the limit.
    WaitingLimit(LongRoom& room, UserKey user) : room_(room), user_(std::move(user)) {}

    // Nothing when a message of that size may wait for the client: it then counts until Left. Otherwise which limit
    // it would pass; the first refusal of a run is logged.
    std::optional<Refusal> Admit(const std::string& client, size_t size);
    // A message that waited was lost after the client took its connection, as its sender has logged: whether the
    // client is to hear of it, as of the first loss of a run.
    bool Unread();
    // The message no longer waits: the client took it, or it could not be sent.
    void Left(size_t size, bool taken);

private:
    bool IsTaking() const;
    // A place for a message longer than kMostBytes, or the limit that it would pass.
    const char* TakeLongPlace(size_t size);

    LongRoom& room_;
    const UserKey user_;
    std::atomic<size_t> messages_ = 0;
    std::atomic<size_t> bytes_ = 0;
    std::atomic<bool> longWaits_ = false;
    // Its last long message was not taken: it takes a place only where another of the longest still fits beside it,
    // so that a client that takes its connections and never reads cannot keep its user's others from theirs.
    std::atomic<bool> longUntaken_ = false;
    std::atomic<bool> overflowing_ = false;
    std::atomic<ULONGLONG> lastTaken_ = 0;  // when it last took a message; never at first
};

static_assert(WaitingLimit::kMostBytes == 4 * kMiB && kLongestClientMessage == 32 * kMiB &&
                  LongRoom::kMostForUser == 64 * kMiB && LongRoom::kMostInAll == 256 * kMiB,
              "the limits' texts name them");

}  // namespace ostrivan::standins
