// The native half of bridge_bench.js: a service that answers at once, and the yardstick.
#include <thread>

#include <napi.h>

#include "bench/support/measure.h"
#include "common/handle.h"

namespace ostrivan::bench {
namespace {

constexpr char kPipe[] = "\\\\.\\pipe\\OstSVC";
constexpr DWORD kBufferSize = 4096;
constexpr std::string_view kReply = "ok";

// Makes a further instance of the pipe, to which no client is connected yet. In message mode one
// ReadFile returns one whole request, provided that it fits into the 4096 bytes.
Handle Listen() {
    return Handle(CreateNamedPipeA(kPipe, PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE,
                                   PIPE_UNLIMITED_INSTANCES, kBufferSize, kBufferSize, 0, nullptr));
}

void Serve(Handle next) {
    for (;;) {
        // A client may open the pipe before this call, which then returns zero although the
        // connection is good. The result is therefore not examined.
        ConnectNamedPipe(next.get(), nullptr);
        // The next instance is made before this client is served, so that another client finds one
        // to open meanwhile. The served one closes at the end of each pass.
        const Handle pipe = std::exchange(next, Listen());
        char request[kBufferSize];
        DWORD size = 0;
        ReadFile(pipe.get(), request, sizeof request, &size, nullptr);
        WriteFile(pipe.get(), kReply.data(), kReply.size(), &size, nullptr);
    }
}

void Exchange(const std::string& request) {
    const Handle pipe(CreateFileA(kPipe, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    char reply[kBufferSize];
    DWORD size = 0;
    WriteFile(pipe.get(), request.data(), static_cast<DWORD>(request.size()), &size, nullptr);
    // The reply is judged by its length of two bytes, not by its text.
    Require(ReadFile(pipe.get(), reply, sizeof reply, &size, nullptr) && size == kReply.size(), "bare exchange");
}

void BareCall(const Napi::CallbackInfo& info) {
    // The string is converted before the thread starts, because JavaScript values may be used only
    // on their own thread. The join makes the JavaScript caller wait for the reply.
    std::thread(Exchange, info[0].As<Napi::String>().Utf8Value()).join();
}

void ReportMilliseconds(const Napi::CallbackInfo& info) {
    Report(info[0].As<Napi::String>(), info[1].As<Napi::Number>(), info[2].As<Napi::Number>(),
           info[3].As<Napi::Number>(), "ms");
}

Napi::Object Init(Napi::Env env, Napi::Object exports) {
    // Listen runs here and not on the new thread, so the pipe exists once the module is loaded.
    // Serve does not return, hence the detached thread.
    std::thread(Serve, Listen()).detach();
    exports.Set("bareCall", Napi::Function::New(env, BareCall));
    exports.Set("report", Napi::Function::New(env, ReportMilliseconds));
    return exports;
}

}  // namespace

NODE_API_MODULE(bridge_bench, Init)

}  // namespace ostrivan::bench
