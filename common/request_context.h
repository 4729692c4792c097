// Whom a thread works for, where a callback carries no context: the request, and whom its log lines count against.
//
// A thread has one binding, set by BindRequest alone: the request's context (in the module that offers the contexts,
// the feature-module manager, or a test's stand-in of it, which hands each feature module RequestContexts over it as it
// loads the module: its export TakeRequestContexts2), and the context's own asker in Logger.dll (common/log_asker.h),
// so that the lines of every library on that thread count against the request's user. A thread or a task that works
// for a request carries the binding of the thread that starts it (CarryBinding), so that what it sends goes to
// whoever asked, and what it logs counts for them, whatever others ask meanwhile.
#pragma once

#include <concepts>
#include <mutex>
#include <optional>
#include <utility>

#include "common/library.h"
#include "common/log_asker.h"
#include "common/request_asker.h"
#include "interfaces/feature/feature.h"
#include "interfaces/feature/request_context.h"

namespace ostrivan {

// The context that the calling thread works for: in a feature module, as the manager that loaded it binds it; the
// default one where it works for none.
RequestContext BoundRequest();

// A thread's binding, to be carried to another.
struct ThreadBinding {
    RequestContext request;
    // Whom the lines count against; LogAsker::OfThread leaves the log's binding of the thread as it is, as a service's
    // own request does.
    LogAsker asker = LogAsker::OfThread();

    // The calling thread's. Takes no lock; it asks Logger.dll only where no request from outside is bound here.
    static ThreadBinding OfThisThread();
    // The service's own work, such as its start-up: its lines take the service's room, which no client can fill.
    static constexpr ThreadBinding OfService() { return {RequestContext(), LogAsker::OfService()}; }
};

// While it lives, the calling thread works for that request, or binding; then for the one before.
class BindRequest {
public:
    explicit BindRequest(const RequestContext& context) : BindRequest(ThreadBinding{context, context.LogAs()}) {}
    explicit BindRequest(const ThreadBinding& binding);
    BindRequest(const BindRequest&) = delete;
    BindRequest& operator=(const BindRequest&) = delete;
    ~BindRequest();

private:
    const RequestContexts* const contexts_;
    RequestContext before_;
    std::optional<BindLogAsker> asker_;
};

// `function`, to run on another thread or later, with the binding of the thread that calls this.
template <class Function>
auto CarryBinding(Function function) {
    return [ binding = ThreadBinding::OfThisThread(), function = std::move(function) ](
        auto&&... args) mutable requires std::invocable<Function&, decltype(args)...> {
        const BindRequest bound(binding);
        return function(std::forward<decltype(args)>(args)...);
    };
}

// Over this module's binding, for a module that offers them to the feature modules that it loads; it knows no user's
// clients.
const RequestContexts* BoundRequestContexts();

// Those that the loading module handed this one, or null: an outside manager hands none.
const RequestContexts* TakenRequestContexts();

// The export kTakeRequestContextsExport of a feature module, which lists it among its EXPORTS.
extern "C" void TakeRequestContexts2(const RequestContexts* contexts);

// Hands the feature module those contexts, where it takes them: a module without the export is one built for an
// outside manager, or for an older layout of the context, and works without.
void HandRequestContexts(const Library& module, const RequestContexts* contexts);

// A request's context kept for work that reports on threads that the feature did not start, such as a business
// library's: set on the command thread, read on those.
class KeptRequest {
public:
    void Set(const RequestContext& context) {
        const std::lock_guard lock(mutex_);
        context_ = context;
    }
    RequestContext Get() const {
        const std::lock_guard lock(mutex_);
        return context_;
    }

private:
    mutable std::mutex mutex_;
    RequestContext context_;
};

}  // namespace ostrivan
