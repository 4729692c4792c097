// A thread of the product. It works for whom the thread that starts it works (ThreadBinding, common/request_context.h):
// what it sends goes to whoever asked, and what it logs counts against their user, or against no one where its starter
// was bound to no one. Every thread that the service's libraries and the addons start is one of these;
// scripts/check-includes.sh holds them to that. It lies below the features, so that the addons and the platform layer
// start theirs the same way.
//
// Joined when it is destroyed or given another thread, as std::jthread is; join it in Release, never in a static
// destructor, since libraries are unloaded at run time.
#pragma once

#include <functional>
#include <memory>
#include <thread>
#include <utility>

namespace ostrivan {

struct ThreadBinding;

// The calling thread's binding, kept for another thread.
std::shared_ptr<const ThreadBinding> KeepThisThreadsBinding();
// Runs `body` on the calling thread bound as `binding` says, then as before.
void RunWithBinding(const ThreadBinding& binding, const std::function<void()>& body);

class Thread {
public:
    Thread() = default;
    template <class Function>
    explicit Thread(Function function)
        : thread_([binding = KeepThisThreadsBinding(), function = std::move(function)]() mutable {
              RunWithBinding(*binding, [&] { function(); });
          }) {}
    Thread(Thread&&) = default;
    Thread& operator=(Thread&&) = default;

    bool joinable() const { return thread_.joinable(); }
    void join() { thread_.join(); }

private:
    std::jthread thread_;
};

}  // namespace ostrivan
