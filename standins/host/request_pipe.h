#pragma once

#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "common/handle.h"
#include "standins/host/pipe_io.h"

namespace ostrivan::standins {

// The server end of the service's pipe: one request and one reply for each connection, from local clients only.
//
// A free instance is there at all times: each instance has a thread, and the one that takes the last free instance
// makes another. No client can hold them all: a connection must bring its request, and take its reply, within a short
// time, and one process may hold only a few connections at once; the others that it makes are closed unanswered.
class RequestPipe {
public:
    static constexpr size_t kLongestRequest = 64 * 1024;
    static constexpr DWORD kPeerLimitMs = 2000;
    static constexpr size_t kMostInstances = 200;
    static constexpr size_t kMostPerProcess = 64;

    // Called on many threads at once, with the id of the client's process. A request that is too long arrives longer
    // than kLongestRequest, but not whole.
    using Handler = std::function<std::string(const std::string& request, DWORD clientProcess)>;

    // Throws when the pipe cannot be made, as when another process has it.
    explicit RequestPipe(Handler handler);
    ~RequestPipe();

private:
    bool AddInstance();
    void Serve(Handle& pipe);
    // True when the client has its reply, but has not closed its end in time: whether it has read the reply is not
    // known.
    bool Answer(HANDLE pipe, PipeIo& io);
    bool Admit(DWORD process);
    void Leave(DWORD process);

    Handler handler_;
    Event stop_;
    std::mutex mutex_;
    size_t listening_ = 0;
    bool stopping_ = false;
    std::map<DWORD, size_t> connections_;  // by client process
    std::list<std::jthread> threads_;
};

}  // namespace ostrivan::standins
