// Which client processes of each user are still there: the one table of them, for whoever must know a client's user or
// whether a user has gone. A process is held open while it is kept, so that its id names no other process meanwhile,
// and Windows tells of its end (a registered wait), so that a look at it costs no round trip to the kernel.
//
// Bounded for each user and in all, so that no user's processes push out another's: a user keeps at most
// kMostProcessesOfAUser, beyond which that user's process noted least lately goes (one that has ended first); at most
// kMostUsers users are kept, beyond which one of which no process is there goes, or else the user noted least lately.
// Any thread.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "common/handle.h"
#include "interfaces/feature/request_context.h"

namespace ostrivan {

class ClientProcesses {
public:
    static constexpr size_t kMostProcessesOfAUser = 64;
    static constexpr size_t kMostUsers = 256;

    ClientProcesses() = default;
    ClientProcesses(const ClientProcesses&) = delete;
    ClientProcesses& operator=(const ClientProcesses&) = delete;
    ~ClientProcesses();

    // That process runs as that user; `opened` holds it (SYNCHRONIZE), opened before its user was looked up, so that
    // the user is that process's. Nothing is kept for no user, or for a process that has ended.
    void Note(const UserKey& user, DWORD process, Handle opened);
    // The same, opening the process here.
    void Note(const UserKey& user, DWORD process);
    // The user of a process that is kept, whether it has ended since or not: while it is kept, its id is its own.
    std::optional<UserKey> UserOf(DWORD process);
    // While a process of that user is there, the same number, which no earlier time when one was has had; 0 once none
    // is (RequestContexts::presenceOf).
    uint64_t PresenceOf(const UserKey& user);

private:
    struct Process {
        Handle handle;
        HANDLE wait = nullptr;  // Windows' wait for its end, which sets `ended`
        std::atomic<bool> ended = false;
        uint64_t lastNoted = 0;

        ~Process();
    };
    struct Present {
        uint64_t presence = 0;
        std::map<DWORD, std::unique_ptr<Process>> processes;
        uint64_t lastNoted = 0;
    };

    static void CALLBACK OnEnded(void* process, BOOLEAN timedOut);
    // Drops the user's processes that have ended: whether any is left.
    bool IsThere(const UserKey& user, Present& present);
    void Drop(const UserKey& user, Present& present, std::map<DWORD, std::unique_ptr<Process>>::iterator process);
    void MakeRoomForAUser();

    std::mutex mutex_;
    std::map<UserKey, Present> users_;
    std::map<DWORD, UserKey> owners_;  // of the processes that are kept: the user noted last
    uint64_t lastPresence_ = 0;
    uint64_t notes_ = 0;
};

}  // namespace ostrivan
