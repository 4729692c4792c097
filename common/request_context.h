// The context of the request that a thread works for, where a callback carries none.
//
// The module that offers it (the feature-module manager, a test's stand-in of it) binds a request's context to the
// thread that runs the request, and gives its features RequestContexts over that binding. A feature finds them once,
// when it is given the shared objects, and binds the threads that it starts for a request to that request's context
// (FeatCommonBaseObj::ForThisRequest), so that what they send goes to whoever asked.
#pragma once

#include <mutex>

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
};

// Over this module's binding, for the export kRequestContextsExport of a module that offers them.
const RequestContexts* BoundRequestContexts();

// Those of the module that holds the objects' table of slots, or null: an outside manager has none.
const RequestContexts* FindRequestContexts(IFeatCommonObjs* objects);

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
