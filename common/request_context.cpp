#include "common/request_context.h"

#include <windows.h>

#include <cstring>

namespace ostrivan {
namespace {

// Trivial, so that it needs no destructor at a thread's end, nor at the library's unloading.
thread_local RequestContext bound;

void Current(RequestContext* context) {
    *context = bound;
}

void ActFor(const RequestContext* context) {
    bound = *context;
}

constexpr RequestContexts kBound{.current = Current, .actFor = ActFor};

}  // namespace

RequestContext BoundRequest() {
    return bound;
}

BindRequest::BindRequest(const RequestContext& context) : before_(bound) {
    bound = context;
}

BindRequest::~BindRequest() {
    bound = before_;
}

const RequestContexts* BoundRequestContexts() {
    return &kBound;
}

// The table of slots lies in the module that built the objects, which says by its exports whether it offers more than
// the getters. Reading a slot to find out would already read past the table of a manager that does not.
const RequestContexts* FindRequestContexts(IFeatCommonObjs* objects) {
    if (!objects) return nullptr;
    const wchar_t* table = nullptr;
    std::memcpy(&table, objects, sizeof table);
    HMODULE module = nullptr;
    constexpr DWORD kByAddress = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    if (!GetModuleHandleExW(kByAddress, table, &module)) return nullptr;
    const auto offer = reinterpret_cast<RequestContextsFunction*>(
        reinterpret_cast<void*>(GetProcAddress(module, kRequestContextsExport)));
    return offer ? offer() : nullptr;
}

ActingFor::ActingFor(const RequestContexts* contexts, const RequestContext& context) : contexts_(contexts) {
    if (!contexts_) return;
    contexts_->current(&before_);
    contexts_->actFor(&context);
}

ActingFor::~ActingFor() {
    if (contexts_) contexts_->actFor(&before_);
}

}  // namespace ostrivan
