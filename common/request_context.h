// The context of the request that a thread works for, where a callback carries none.
//
// The module that offers it (the feature-module manager, a test's stand-in of it) binds a request's context to the
// thread that runs the request, and hands each feature module RequestContexts over that binding as it loads the module
// (the module's export TakeRequestContexts). A feature binds the threads that it starts for a request to that
// request's context (FeatCommonBaseObj::ForThisRequest), so that what they send goes to whoever asked. Each binding
// binds the request's log asker too (common/log_asker.h), so that the lines written for the request count against its
// user's budget.
#pragma once

#include <mutex>

#include "common/library.h"
#include "common/log_asker.h"
#include "common/request_asker.h"
#include "interfaces/feature/feature.h"
#include "interfaces/feature/request_context.h"

namespace ostrivan {

// The context that the calling thread works for in this module; the default one where it works for none.
RequestContext BoundRequest();

// While it lives, the calling thread works for that context; then for the one before.
class BindRequest {
public:
    explicit BindRequest(const RequestContext& context);
    BindRequest(const BindRequest&) = delete;
    BindRequest& operator=(const BindRequest&) = delete;
    ~BindRequest();

private:
    const RequestContext before_;
    const BindLogAsker asker_;
};

// Over this module's binding, for a module that offers them to the feature modules that it loads; it knows no user's
// clients.
const RequestContexts* BoundRequestContexts();

// Those that the loading module handed this one, or null: an outside manager hands none.
const RequestContexts* TakenRequestContexts();

// The export kTakeRequestContextsExport of a feature module, which lists it among its EXPORTS.
extern "C" void TakeRequestContexts(const RequestContexts* contexts);

// Hands the feature module those contexts, where it takes them: a module without the export is one built for an
// outside manager, and works without.
void HandRequestContexts(const Library& module, const RequestContexts* contexts);

// While it lives, the calling thread works for that context through those contexts, if any; then for the one before.
class ActingFor {
public:
    ActingFor(const RequestContexts* contexts, const RequestContext& context);
    ActingFor(const ActingFor&) = delete;
    ActingFor& operator=(const ActingFor&) = delete;
    ~ActingFor();

private:
    const RequestContexts* const contexts_;
    RequestContext before_;
    const BindLogAsker asker_;
};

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
