// Which client processes of each user are still there: the one table of them, for whoever must know a client's user or
// whether a user has gone. A process is held open while it is kept, so that its id names no other process meanwhile,
// and Windows tells of its end (a registered wait), so that a look at it costs no round trip to the kernel.
//
// Bounded for each user and in all, so that no user's processes push out another's: a user keeps at most
// kMostProcessesOfAUser, beyond which that user's process noted least lately goes (one that has ended first); at most
// kMostUsers users are kept, beyond which one of which no process is there goes, or else the user noted least lately.
// A pinned process never goes, ended or not, until it is unpinned: its id names it alone meanwhile, for whoever holds
// something of that process's (as a host holds the name that a client process owns). Whoever pins keeps its own bound
// of what it pins, below kMostProcessesOfAUser.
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
#include "interfaces/log/logger.h"
#include "interfaces/user_key.h"

namespace ostrivan {

class ClientProcesses {
public:
    static constexpr size_t kMostProcessesOfAUser = 64;
    static constexpr size_t kMostUsers = kMostUsersKept;

    ClientProcesses() = default;
    ClientProcesses(const ClientProcesses&) = delete;
    ClientProcesses& operator=(const ClientProcesses&) = delete;
    ~ClientProcesses();

    // What a request of a client process needs to know of it: its Windows session, as it was found when the process
    // was first noted (a process's session does not change; none where it had ended), and whom the lines that the
    // request causes count against, for no client in particular (LogAskerOfUser; the unknown for no user).
    struct Noted {
        std::optional<uint32_t> session;
        LogAsker asker;
    };

    // That process runs as that user; `opened` holds it (SYNCHRONIZE), opened before its user was looked up, so that
    // the user is that process's. Nothing is kept for no user, or for a process that has ended.
    void Note(const UserKey& user, DWORD process, Handle opened);
    // The same for a request of that process: a process that is kept is looked up under the lock first and costs no
    // call into the kernel; one that is not is opened, and its session looked up, and kept. Of a request that names
    // no user nothing is kept or opened: its session is looked up each time.
    Noted Note(const UserKey& user, DWORD process);
    // The user of a process that is kept, whether it has ended since or not: while it is kept, its id is its own.
    std::optional<UserKey> UserOf(DWORD process);
    // While a process of that user is there, the same number, which no earlier time when one was has had; 0 once none
    // is (RequestContexts::presenceOf).
    uint64_t PresenceOf(const UserKey& user);

    // Keeps that process of that user, as Note does, until as many Unpin calls: its user's others do not push it out,
    // and its id stays its own after its end. Also for no user: what it pins is then the process alone, of which
    // UserOf knows nothing and no presence is kept. False where it cannot be kept: it has ended, or cannot be opened,
    // or every process that its user may keep is pinned already.
    bool Pin(const UserKey& user, DWORD process);
    void Unpin(const UserKey& user, DWORD process);
    // Whether a process that is kept for that user has ended: as Windows has told a moment after its end, or, with
    // `look`, as a look at the process finds, a round trip to the kernel. One that is not kept counts as ended.
    bool HasEnded(const UserKey& user, DWORD process, bool look = false);

private:
    struct Process {
        Handle handle;
        HANDLE wait = nullptr;            // Windows' wait for its end, which sets `ended`
        bool sessionFound = false;        // once it has been noted for a request
        std::optional<uint32_t> session;  // as it was found then
        std::atomic<bool> ended = false;
        uint64_t lastNoted = 0;
        size_t pins = 0;

        ~Process();
    };
    using Processes = std::map<DWORD, std::unique_ptr<Process>>;
    struct Present {
        LogAsker asker;  // of the user, worked out once
        uint64_t presence = 0;
        Processes processes;
        uint64_t lastNoted = 0;
        size_t pinned = 0;  // of its processes
    };

    static void CALLBACK OnEnded(void* process, BOOLEAN timedOut);
    // Keeps it, opened here, unless it is kept: the kept one, or none where it cannot be kept.
    Process* Keep(const UserKey& user, DWORD process, Handle opened);
    // Drops the user's processes that have ended, but those pinned: whether any that has not ended is left.
    bool IsThere(const UserKey& user, Present& present);
    void Drop(const UserKey& user, Present& present, Processes::iterator process);
    // False where every user that may go has pinned processes.
    bool MakeRoomForAUser();
    // The kept process, or none.
    Process* Find(const UserKey& user, DWORD process);

    std::mutex mutex_;
    std::map<UserKey, Present> users_;
    std::map<DWORD, UserKey> owners_;  // of the processes that are kept: the user noted last
    uint64_t lastPresence_ = 0;
    uint64_t notes_ = 0;
};

}  // namespace ostrivan
