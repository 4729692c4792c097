// Whether a user whose client asked the service is still there: the client processes of each user, held open so that
// their ids stay theirs, until the last of them has ended.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <mutex>

#include "common/handle.h"
#include "interfaces/feature/request_context.h"

namespace ostrivan {

class ClientUsers {
public:
    // The users, and the processes of one user, that are kept: beyond them the user noted least lately goes, and one
    // process of the user.
    static constexpr size_t kMostUsers = 256;
    static constexpr size_t kMostProcesses = 64;

    // That process, of that user, asked. A process that has already ended is none of its.
    void Note(const UserKey& user, DWORD process);
    // RequestContexts::presenceOf.
    uint64_t PresenceOf(const UserKey& user);

private:
    struct Present {
        uint64_t presence = 0;
        std::map<DWORD, Handle> processes;  // ids stay theirs while they are held
        uint64_t lastNoted = 0;
    };

    // Drops its processes that have ended: whether any is left.
    static bool IsThere(Present& present);
    void MakeRoom();

    std::mutex mutex_;
    std::map<UserKey, Present> users_;
    uint64_t lastPresence_ = 0;
    uint64_t notes_ = 0;
};

}  // namespace ostrivan
