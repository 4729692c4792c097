#include "napi_modules/vostrel/tsfn_context.h"

#include <memory>
#include <stdexcept>

#include "common/owned.h"
#include "napi_modules/vostrel/ui_log.h"
#include "platform/reported_version.h"

namespace ostrivan {

void TsfnContext::Start(const Napi::CallbackInfo& info, Call call) {
    std::unique_ptr<TsfnContext> created(new TsfnContext);
    created->CreateTsfn(info.Env(), call.callback, call.resourceName);

    TsfnContext& context = *created.release();  // the finaliser's from here on
    ScopeExit releaseUnused([&] { context.tsfn_.Release(); });
    context.owner_ = Napi::Persistent(info.This().As<Napi::Object>());
    context.nativeThread_ = Thread([&context, work = std::move(call.work)] { context.Run(work); });
    releaseUnused.Dismiss();
    context.interrupt_ = std::move(call.interrupt);
}

void TsfnContext::Deliver(std::string text) const {
    if (!hasCallback_) return;
    tsfn_.NonBlockingCall([text = std::move(text)](Napi::Env env, Napi::Function callback) {
        callback.Call({Napi::String::New(env, text.c_str())});
    });
}

void TsfnContext::Deliver() const {
    if (hasCallback_) tsfn_.NonBlockingCall();
}

void TsfnContext::FinalizeTsfnContext(TsfnContext* context) {
    if (context->interrupt_) context->interrupt_();
    if (context->nativeThread_.joinable()) context->nativeThread_.join();
    context->owner_.Reset();
    // Before Windows 10 the context deliberately stays allocated.
    if (platform::ReportedVersion().IsAtLeast(10, 0)) delete context;
}

void TsfnContext::CreateTsfn(Napi::Env env, Napi::Value callback, const char* resourceName) {
    constexpr size_t kUnlimitedQueue = 0;
    constexpr size_t kThreads = 1;
    const auto finalize = [](Napi::Env, TsfnContext* context) { FinalizeTsfnContext(context); };
    const auto create = [&](Napi::Function function) {
        tsfn_ = Napi::ThreadSafeFunction::New(env, function, resourceName, kUnlimitedQueue, kThreads, this, finalize);
        return static_cast<napi_threadsafe_function>(tsfn_) != nullptr;
    };
    hasCallback_ = create(callback.As<Napi::Function>());
    // One without a function is never called, but its finaliser still joins the worker and frees the context.
    if (!hasCallback_ && !create(Napi::Function())) throw std::runtime_error("cannot create a thread-safe function");
}

void TsfnContext::Run(const std::function<void(const TsfnContext&)>& work) const {
    try {
        work(*this);
    } catch (const std::exception& exception) {
        UI_LOG_AS("TsfnContext", kUiError, "Unexpected std exception, error:" << exception.what());
    }
    tsfn_.Release();
}

}  // namespace ostrivan
