// The hostile client's hands on the pipes, in message mode, which Node.js itself does not speak. Every call blocks its
// thread; a client that wants company runs in worker threads.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <napi.h>

#include "common/handle.h"
#include "common/owned.h"
#include "standins/host/pipe_io.h"

namespace ostrivan::test {
namespace {

using Info = const Napi::CallbackInfo&;

constexpr char kServicePipe[] = "\\\\.\\pipe\\OstSVC";
constexpr DWORD kLongestReply = 1 << 20;

Handle Connect(const char* path) {
    for (;;) {
        Handle pipe(CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        if (pipe || GetLastError() != ERROR_PIPE_BUSY || !WaitNamedPipeA(path, NMPWAIT_WAIT_FOREVER)) return pipe;
    }
}

std::string Bytes(const Napi::Value& value) {
    if (value.IsBuffer()) {
        const auto buffer = value.As<Napi::Buffer<char>>();
        return {buffer.Data(), buffer.Length()};
    }
    return value.As<Napi::String>().Utf8Value();
}

// call(bytes, how): one connection to the service's pipe. `how` is "whole" (write, then read the reply), "half"
// (write the first half as the message and leave), or "unread" (write and leave without reading). The reply, or
// null when there is none.
Napi::Value Call(Info info) {
    const std::string request = Bytes(info[0]);
    const std::string how = info[1].IsString() ? info[1].As<Napi::String>().Utf8Value() : "whole";
    const Handle pipe = Connect(kServicePipe);
    DWORD mode = PIPE_READMODE_MESSAGE;
    if (!pipe || !SetNamedPipeHandleState(pipe.get(), &mode, nullptr, nullptr)) return info.Env().Null();
    const DWORD length = static_cast<DWORD>(how == "half" ? request.size() / 2 : request.size());
    DWORD count = 0;
    if (!WriteFile(pipe.get(), request.data(), length, &count, nullptr) || how != "whole") return info.Env().Null();

    std::string reply(kLongestReply, '\0');
    if (!ReadFile(pipe.get(), reply.data(), kLongestReply, &count, nullptr)) return info.Env().Null();
    return Napi::String::New(info.Env(), reply.data(), count);
}

// Connections that never write, held until release().
class Silent : public Napi::ObjectWrap<Silent> {
public:
    explicit Silent(Info info) : ObjectWrap(info) {
        for (uint32_t i = 0; i < info[0].As<Napi::Number>().Uint32Value(); ++i) {
            Handle pipe = Connect(kServicePipe);
            if (pipe) held_.push_back(std::move(pipe));
        }
    }

    static Napi::Function Define(Napi::Env env) {
        return DefineClass(env, "Silent",
                           {InstanceMethod("count", &Silent::Count), InstanceMethod("release", &Silent::Release)});
    }

private:
    // How many the service has not closed yet.
    Napi::Value Count(Info info) {
        uint32_t open = 0;
        for (const Handle& pipe : held_) {
            DWORD available = 0;
            open += PeekNamedPipe(pipe.get(), nullptr, 0, nullptr, &available, nullptr) ? 1 : 0;
        }
        return Napi::Number::New(info.Env(), open);
    }

    void Release(Info) { held_.clear(); }

    std::vector<Handle> held_;
};

// The client's own pipe, made and then never served: whoever connects is left waiting.
class Unread : public Napi::ObjectWrap<Unread> {
public:
    explicit Unread(Info info)
        : ObjectWrap(info),
          pipe_(CreateNamedPipeA(("\\\\.\\pipe\\" + info[0].As<Napi::String>().Utf8Value()).c_str(), PIPE_ACCESS_DUPLEX,
                                 PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE, PIPE_UNLIMITED_INSTANCES, 64, 64, 0,
                                 nullptr)) {}

    static Napi::Function Define(Napi::Env env) {
        return DefineClass(env, "Unread", {InstanceMethod("close", &Unread::Close)});
    }

private:
    void Close(Info) { pipe_.reset(); }

    Handle pipe_;
};

// hold(count, milliseconds): `count` connections to the service's pipe for that long. Each is made again once the
// service has closed it, in the first moments after the next tick of a clock that all holders share, so that they come
// back all at once and leave the pipe no free instance for most of the time between two ticks. Returns once each has
// been tried, and goes on in the background.
Napi::Value Hold(Info info) {
    constexpr ULONGLONG kTickMs = 2500;
    constexpr ULONGLONG kRushMs = 400;
    struct Tried {
        std::mutex mutex;
        std::condition_variable all;
        uint32_t left;
    };
    const uint32_t count = info[0].As<Napi::Number>().Uint32Value();
    const ULONGLONG end = GetTickCount64() + info[1].As<Napi::Number>().Uint32Value();
    const auto tried = std::make_shared<Tried>();
    tried->left = count;
    for (uint32_t i = 0; i < count; ++i) {
        std::thread([end, tried] {
            bool first = true;
            const auto markTried = [&] {
                if (!std::exchange(first, false)) return;
                const std::lock_guard lock(tried->mutex);
                if (--tried->left == 0) tried->all.notify_all();
            };
            const ScopeExit ended(markTried);
            while (GetTickCount64() < end) {
                Sleep(static_cast<DWORD>(kTickMs - GetTickCount64() % kTickMs));
                Handle pipe;
                for (const ULONGLONG rush = GetTickCount64() + kRushMs; !pipe && GetTickCount64() < rush;) {
                    pipe = Handle(
                        CreateFileA(kServicePipe, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
                    if (!pipe && GetLastError() == ERROR_PIPE_BUSY) WaitNamedPipeA(kServicePipe, 50);
                }
                markTried();
                char byte = 0;
                DWORD read = 0;
                if (pipe) ReadFile(pipe.get(), &byte, 1, &read, nullptr);  // until the service closes it
            }
        }).detach();
    }
    std::unique_lock lock(tried->mutex);
    tried->all.wait(lock, [&] { return tried->left == 0; });
    return info.Env().Undefined();
}

// A pipe of that name that this process serves, also as a further instance beside another process's: it takes every
// connection, and keeps what each brings, until it pauses or closes. A paused one keeps its pipe, on which every
// connection waits.
class Listener : public Napi::ObjectWrap<Listener> {
public:
    explicit Listener(Info info)
        : ObjectWrap(info),
          path_("\\\\.\\pipe\\" + info[0].As<Napi::String>().Utf8Value()),
          pipe_(CreateNamedPipeA(path_.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                                 PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE, PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0,
                                 nullptr)) {
        if (!pipe_) {
            Napi::Error::New(info.Env(), "cannot make the pipe, err " + std::to_string(GetLastError()))
                .ThrowAsJavaScriptException();
            return;
        }
        server_ = std::thread([this] { Serve(); });
    }

    ~Listener() override { Stop(); }

    static Napi::Function Define(Napi::Env env) {
        return DefineClass(
            env, "Listener",
            {InstanceMethod("messages", &Listener::Messages), InstanceMethod("connections", &Listener::Connections),
             InstanceMethod("pause", &Listener::Pause), InstanceMethod("close", &Listener::Close)});
    }

private:
    // What came so far.
    Napi::Value Messages(Info info) {
        const std::lock_guard lock(mutex_);
        Napi::Array list = Napi::Array::New(info.Env(), messages_.size());
        for (uint32_t i = 0; i < messages_.size(); ++i) list.Set(i, Napi::String::New(info.Env(), messages_[i]));
        return list;
    }

    // Those that have ended, with a message or without.
    Napi::Value Connections(Info info) { return Napi::Number::New(info.Env(), connections_); }

    // The instance is taken by a connection of this process's own, which it never serves.
    void Pause(Info) {
        StopServing();
        occupant_.reset(
            CreateFileA(path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    }

    void Close(Info) { Stop(); }

    void StopServing() {
        stop_.Set();
        if (server_.joinable()) server_.join();
    }

    void Stop() {
        StopServing();
        occupant_.reset();
        pipe_.reset();
    }

    void Serve() {
        for (standins::PipeIo io(stop_); !stop_.IsSet(); DisconnectNamedPipe(pipe_.get())) {
            io.AwaitClient(pipe_.get());
            const auto message = io.Read(pipe_.get(), SIZE_MAX);
            ++connections_;
            if (!message || message->empty()) continue;
            const std::lock_guard lock(mutex_);
            messages_.push_back(*message);
        }
    }

    std::string path_;
    Handle pipe_;
    Handle occupant_;
    Event stop_;
    std::mutex mutex_;
    std::vector<std::string> messages_;
    std::atomic<uint32_t> connections_ = 0;
    std::thread server_;
};

Napi::Object Init(Napi::Env env, Napi::Object exports) {
    exports.Set("call", Napi::Function::New(env, Call));
    exports.Set("hold", Napi::Function::New(env, Hold));
    exports.Set("Silent", Silent::Define(env));
    exports.Set("Unread", Unread::Define(env));
    exports.Set("Listener", Listener::Define(env));
    return exports;
}

}  // namespace

NODE_API_MODULE(hostile_pipes, Init)

}  // namespace ostrivan::test
