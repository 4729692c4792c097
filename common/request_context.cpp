#include "common/request_context.h"

#include <atomic>

#include "common/thread.h"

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
}

uint64_t NoOneThere(const UserKey*) {
    return 0;
}

constexpr RequestContexts kBound{.current = Current, .actFor = ActFor, .presenceOf = NoOneThere};

}  // namespace

RequestContext BoundRequest() {
    RequestContext context = bound;
    if (const RequestContexts* contexts = taken.load()) contexts->current(&context);
    return context;
}

ThreadBinding ThreadBinding::OfThisThread() {
    const RequestContext request = BoundRequest();
    // A request from outside is bound with its own asker; only the service's own leaves the log's binding to others.
    const LogAsker& asker = request.LogAs();
    return {request, asker.kind != LogAsker::Kind::kThread ? asker : BoundLogAsker()};
}

std::shared_ptr<const ThreadBinding> KeepThisThreadsBinding() {
    return std::make_shared<const ThreadBinding>(ThreadBinding::OfThisThread());
}

void RunWithBinding(const ThreadBinding& binding, const std::function<void()>& body) {
    const BindRequest bound(binding);
    body();
}

BindRequest::BindRequest(const ThreadBinding& binding) : contexts_(taken.load()) {
    if (contexts_) {
        contexts_->current(&before_);
        contexts_->actFor(&binding.request);
    } else {
        before_ = std::exchange(bound, binding.request);
    }
    if (binding.asker.kind != LogAsker::Kind::kThread) asker_.emplace(binding.asker);
}

BindRequest::~BindRequest() {
    if (contexts_) {
        contexts_->actFor(&before_);
    } else {
        bound = before_;
    }
}

const RequestContexts* BoundRequestContexts() {
    return &kBound;
}

const RequestContexts* TakenRequestContexts() {
    return taken.load();
}

extern "C" void TakeRequestContexts2(const RequestContexts* contexts) {
    taken = contexts;
}

void HandRequestContexts(const Library& module, const RequestContexts* contexts) {
    if (auto* take = module.Find<TakeRequestContextsFunction>(kTakeRequestContextsExport)) take(contexts);
}

}  // namespace ostrivan
