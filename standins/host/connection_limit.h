// How many connections one process, and one user's processes together, may hold of the service's pipe at once, so
// that no program can take every instance. When a user's processes hold all that they may, a process of that user that
// holds fewer than another gets its connection all the same, and the other loses its oldest: no user's own programs can
// crowd out its interface either. Any thread.
#pragma once

#include <windows.h>

#include <list>
#include <map>
#include <mutex>

#include "interfaces/user_key.h"

namespace ostrivan::standins {

class ConnectionLimit {
public:
    static constexpr size_t kMostPerProcess = 64;
    static constexpr size_t kMostPerUser = 128;

    // A connection that a client holds, from its admission to its end.
    struct Held {
        HANDLE pipe;
        DWORD process;
        const UserKey& user;
        bool shed = false;  // closed early to make room, and no longer counted
    };

    // Whether the connection may be served; if so, it counts until Leave. A refusal's line is counted for the process's
    // user (interfaces/log/logger.h).
    bool Admit(Held& held);
    void Leave(Held& held);

private:
    // Ends the oldest connection of the user's process that holds the most, if it holds more than `holds` + 1.
    bool Shed(const UserKey& user, size_t holds);
    void Uncount(const Held& held);

    std::mutex mutex_;
    std::list<Held*> held_;                // oldest first
    std::map<DWORD, size_t> connections_;  // by client process
    std::map<UserKey, size_t> users_;
};

}  // namespace ostrivan::standins
