// Whom the calling thread's log lines count against (interfaces/log/logger.h), bound in Logger.dll, so that it holds
// for every library's lines on that thread. The layer that binds a request to a thread binds its asker too
// (common/request_context.h); a thread or a task that works for a request takes the asker of the thread that started
// it (ForThisAsker, WorkQueue).
#pragma once

#include <utility>

#include "interfaces/log/logger.h"

namespace ostrivan {

// The asker that the calling thread is bound to; the service where none.
LogAsker BoundLogAsker();

// From now on the calling thread's lines count against `asker`, for a binding that has no scope (a callback).
void BindLogAskerNow(const LogAsker& asker);

// While it lives, the calling thread's lines count against that asker; then against the one before.
class BindLogAsker {
public:
    explicit BindLogAsker(const LogAsker& asker);
    BindLogAsker(const BindLogAsker&) = delete;
    BindLogAsker& operator=(const BindLogAsker&) = delete;
    ~BindLogAsker();

private:
    LogAsker before_;
};

// `function` to run on another thread, whose lines then count against the asker of the thread that calls this.
template <class Function>
auto ForThisAsker(Function function) {
    return [asker = BoundLogAsker(), function = std::move(function)]() mutable {
        const BindLogAsker bound(asker);
        return function();
    };
}

}  // namespace ostrivan
