#include "common/thread.h"
// The state of one asynchronous JavaScript call: a worker thread, and the way from there back to the callback.
#pragma once

#include <functional>
#include <string>
#include <thread>

#include <napi.h>

namespace ostrivan {

class TsfnContext {
public:
    struct Call {
        Napi::Value callback;  // anything but a function raises a JavaScript error; the work runs all the same
        const char* resourceName;
        std::function<void(const TsfnContext&)> work;
        // For work that would not end by itself; called when the runtime shuts down, and must not throw.
        std::function<void()> interrupt;
    };

    // On the JavaScript thread. Until the work has ended and its results are delivered, the host keeps running and the
    // method's object stays alive. Throws when there is no thread to be had.
    static void Start(const Napi::CallbackInfo& info, Call call);

    // Queue one call of the callback: with the text up to its first NUL, or without arguments. For any thread, until
    // the work returns. What a runtime that shuts down refuses is dropped.
    void Deliver(std::string text) const;
    void Deliver() const;

private:
    TsfnContext() = default;

    static void FinalizeTsfnContext(TsfnContext* context);

    void CreateTsfn(Napi::Env env, Napi::Value callback, const char* resourceName);
    void Run(const std::function<void(const TsfnContext&)>& work) const;

    Thread nativeThread_;
    Napi::ThreadSafeFunction tsfn_;
    bool hasCallback_ = false;
    Napi::ObjectReference owner_;
    std::function<void()> interrupt_;
};

}  // namespace ostrivan
