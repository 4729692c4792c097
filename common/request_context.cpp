#include "common/request_context.h"

#include <atomic>

namespace ostrivan {
namespace {

// Trivial, so that it needs no destructor at a thread's end, nor at the library's unloading.
thread_local RequestContext bound;

// Those of the module that loaded this one, as it handed them over: a feature's library runs its requests on the
// threads that the feature-module manager binds.
std::atomic<const RequestContexts*> taken = nullptr;

void Current(RequestContext* context) {
    *context = bound;
}

void ActFor(const RequestContext* context) {
    bound = *context;
    BindLogAskerNow(LogAskerOf(*context));
}

uint64_t NoOneThere(const UserKey*) {
    return 0;
}

constexpr RequestContexts kBound{.current = Current, .actFor = ActFor, .presenceOf = NoOneThere};

}  // namespace

RequestContext BoundRequest() {
    return bound;
}

BindRequest::BindRequest(const RequestContext& context) : before_(bound), asker_(LogAskerOf(context)) {
    bound = context;
}

BindRequest::~BindRequest() {
    bound = before_;
}

const RequestContexts* BoundRequestContexts() {
    return &kBound;
}

const RequestContexts* TakenRequestContexts() {
    return taken.load();
}

extern "C" void TakeRequestContexts(const RequestContexts* contexts) {
    taken = contexts;
}

void HandRequestContexts(const Library& module, const RequestContexts* contexts) {
    if (auto* take = module.Find<TakeRequestContextsFunction>(kTakeRequestContextsExport)) take(contexts);
}

ActingFor::ActingFor(const RequestContexts* contexts, const RequestContext& context)
    : contexts_(contexts), asker_(LogAskerOf(context)) {
    if (!contexts_) return;
    contexts_->current(&before_);
    contexts_->actFor(&context);
}

ActingFor::~ActingFor() {
    if (contexts_) contexts_->actFor(&before_);
}

}  // namespace ostrivan
