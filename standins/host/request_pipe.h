#pragma once

#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>

#include "common/handle.h"

namespace ostrivan::standins {

// The server end of the service's pipe: one request and one reply for each connection, from local clients only.
//
// The bridge kills a service whose pipe is missing or busy, so a free instance is there at all times: each instance has
// a thread, and the one that takes the last free instance makes another.
class RequestPipe {
public:
    static constexpr size_t kLongestRequest = 64 * 1024;

    // Called on many threads at once. A request that is too long arrives longer than kLongestRequest, but not whole.
    using Handler = std::function<std::string(const std::string& request)>;

    // Throws when the pipe cannot be made, as when another process has it.
    explicit RequestPipe(Handler handler);
    ~RequestPipe();

private:
    bool AddInstance();
    void Serve(HANDLE pipe);

    Handler handler_;
    Event stop_;
    std::mutex mutex_;
    size_t listening_ = 0;
    bool stopping_ = false;
    std::list<std::jthread> threads_;
};

}  // namespace ostrivan::standins
