#pragma once

#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>

#include "common/handle.h"
#include "standins/host/connection_limit.h"
#include "standins/host/pipe_io.h"
#include "standins/host/process_user.h"

namespace ostrivan::standins {

// The server end of the service's pipe: one request and one reply for each connection, from local clients only.
//
// A free instance is there at all times: each instance has a thread, and the one that takes the last free instance
// makes another. No client can hold them all: a connection must bring its request, and take its reply, within a short
// time, and ConnectionLimit bounds what one process and one user's processes hold, well under all the instances, so
// that every other user's interface gets one. The connections that it refuses are closed unanswered.
class RequestPipe {
public:
    static constexpr size_t kLongestRequest = 64 * 1024;
    static constexpr DWORD kPeerLimitMs = 2000;
    static constexpr size_t kMostInstances = 200;

    // The client's process and its user, as they were when it connected.
    struct Caller {
        DWORD process;
        UserKey user;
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

    Handler handler_;
    UserOf userOf_;
    Event stop_;
    std::mutex mutex_;
    size_t listening_ = 0;
    bool stopping_ = false;
    ConnectionLimit limit_;
    std::list<std::jthread> threads_;
};

}  // namespace ostrivan::standins
