#pragma once

#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "common/handle.h"
#include "standins/host/pipe_io.h"
#include "standins/host/process_user.h"

namespace ostrivan::standins {

// The server end of the service's pipe: one request and one reply for each connection, from local clients only.
//
// A free instance is there at all times: each instance has a thread, and the one that takes the last free instance
// makes another. No client can hold them all: a connection must bring its request, and take its reply, within a short
// time, one process may hold only a few connections at once, and one user's processes together well under all the
// instances, so that every other user's interface gets one. When a user's processes hold all that they may, a process
// of that user that holds fewer than another gets its connection all the same, and the other loses its oldest: no
// user's own programs can crowd out its interface either. The other connections are closed unanswered.
class RequestPipe {
public:
    static constexpr size_t kLongestRequest = 64 * 1024;
    static constexpr DWORD kPeerLimitMs = 2000;
    static constexpr size_t kMostInstances = 200;
    static constexpr size_t kMostPerProcess = 64;
    static constexpr size_t kMostPerUser = 128;

    // The client's process and its user, as they were when it connected.
    struct Caller {
        DWORD process;
        std::wstring user;
    };
    // Called on many threads at once. A request that is too long arrives longer than kLongestRequest, but not whole.
    using Handler = std::function<std::string(const std::string& request, const Caller& caller)>;

    // Throws when the pipe cannot be made, as when another process has it.
    RequestPipe(Handler handler, UserOf userOf);
    ~RequestPipe();

private:
    bool AddInstance();
    void Serve(Handle& pipe);
    // True when the client has its reply, but has not closed its end in time: whether it has read the reply is not
    // known.
    bool Answer(HANDLE pipe, PipeIo& io);
    // A connection that a client holds, from its admission to its end.
    struct Held {
        HANDLE pipe;
        Caller caller;
        bool shed = false;  // closed early to make room, and no longer counted
    };

    bool Admit(Held& held);
    void Leave(Held& held);
    // Ends the oldest connection of the user's process that holds the most, if it holds more than `holds` + 1.
    bool Shed(const std::wstring& user, size_t holds);
    void Uncount(const Held& held);

    Handler handler_;
    UserOf userOf_;
    Event stop_;
    std::mutex mutex_;
    size_t listening_ = 0;
    bool stopping_ = false;
    std::list<Held*> held_;                // oldest first
    std::map<DWORD, size_t> connections_;  // by client process
    std::map<std::wstring, size_t> users_;
    std::set<DWORD> refused_;  // processes whose refusal has been logged, until they hold less
    std::list<std::jthread> threads_;
};

}  // namespace ostrivan::standins
