// An addon through which the JavaScript tests set up the simulated computer, look at it, and play the other end of a
// message pipe, which Node.js cannot do by itself.
#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <napi.h>

#include "common/json.h"
#include "common/pipe_server.h"
#include "common/settings.h"
#include "common/text.h"
#include "napi_modules/host/guard_call.h"
#include "sim/description.h"
#include "sim/services.h"
#include "sim/shell.h"

namespace ostrivan::test {
namespace {

using Info = const Napi::CallbackInfo&;

// A new computer from a description. The old one stays, since a worker may be on its way out of it.
Napi::Value Describe(Info info) {
    return GuardCall(info.Env(), [&] {
        sim::Build(*new sim::Computer, ParseJson(info[0].As<Napi::String>().Utf8Value()).value());
        return true;
    });
}

Napi::Value Observe(Info info) {
    sim::Computer& computer = sim::Computer::Current();
    Json::Value seen;
    seen["openHandles"] = computer.OpenHandles();
    seen["paused"] = static_cast<Json::Int64>(computer.clock.Paused().count());
    seen["serviceStarts"] = static_cast<int>(computer.Component<sim::Services>().Starts().size());
    seen["launches"] = Json::arrayValue;
    for (const auto& launch : computer.Component<sim::Shell>().Launches()) {
        Json::Value& entry = seen["launches"].append({});
        entry["verb"] = WideToUtf8(launch.verb);
        entry["file"] = WideToUtf8(launch.file);
        entry["parameters"] = WideToUtf8(launch.parameters);
        entry["hidden"] = launch.show == SW_HIDE;
    }
    return Napi::String::New(info.Env(), WriteJson(seen));
}

// A setting as the service reads and writes it.
Napi::Value ReadSettingNamed(Info info) {
    const std::wstring name = Utf8ToWide(info[0].As<Napi::String>().Utf8Value());
    return Napi::String::New(info.Env(), ReadSetting({name.c_str(), ""}));
}

Napi::Value WriteSettingNamed(Info info) {
    const std::wstring name = Utf8ToWide(info[0].As<Napi::String>().Utf8Value());
    return Napi::Boolean::New(info.Env(), WriteSetting({name.c_str(), ""}, info[1].As<Napi::String>().Utf8Value()));
}

// Every call blocks the JavaScript thread, which the bridge's workers do not need.
class Pipe : public Napi::ObjectWrap<Pipe> {
public:
    explicit Pipe(Info info) : ObjectWrap(info), path_("\\\\.\\pipe\\" + info[0].As<Napi::String>().Utf8Value()) {}

    static Napi::Function Define(Napi::Env env) {
        return DefineClass(env, "Pipe",
                           {InstanceMethod("listen", &Pipe::Listen), InstanceMethod("connect", &Pipe::Connect),
                            InstanceMethod("receive", &Pipe::Receive), InstanceMethod("send", &Pipe::Send),
                            InstanceMethod("access", &Pipe::Access), InstanceMethod("close", &Pipe::Close)});
    }

private:
    static constexpr DWORD kLongestMessage = 1 << 20;
    // How long a step waits for the other end, in real time (the other end is a real thread or process): a fault
    // ends the test with what did not happen, well before the test's own limit.
    static constexpr DWORD kPeerLimitMs = 30'000;

    // Makes one instance; of byte type with the argument "bytes".
    Napi::Value Listen(Info info) {
        const DWORD mode = info[0].IsString() ? PIPE_TYPE_BYTE : PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE;
        pipe_.reset(CreateNamedPipeA(path_.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED, mode,
                                     PIPE_UNLIMITED_INSTANCES, kLongestMessage, kLongestMessage, 0, nullptr));
        listened_ = true;
        return info.This();
    }

    // Tries until it gets a free instance, without a pause, so as to arrive at awkward moments.
    Napi::Value Connect(Info info) {
        for (const ULONGLONG end = GetTickCount64() + kPeerLimitMs; !pipe_;) {
            if (GetTickCount64() >= end) return Fail(info, "no instance of " + path_ + " was free");
            pipe_.reset(
                CreateFileA(path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        }
        return info.This();
    }

    // Waits for a client, and gives its message.
    Napi::Value Receive(Info info) {
        DWORD size = 0;
        if (wait_.Finish(pipe_.get(), ConnectNamedPipe(pipe_.get(), wait_.Begin()), kPeerLimitMs, size) ==
            ERROR_TIMEOUT)
            return Fail(info, "no client connected to " + path_);
        std::string message(kLongestMessage, '\0');
        const BOOL started = ReadFile(pipe_.get(), message.data(), kLongestMessage, nullptr, wait_.Begin());
        if (wait_.Finish(pipe_.get(), started, kPeerLimitMs, size) == ERROR_TIMEOUT)
            return Fail(info, "no message came on " + path_);
        return Napi::String::New(info.Env(), message.data(), size);
    }

    Napi::Value Send(Info info) {
        const std::string message = info[0].As<Napi::String>();
        DWORD written = 0;
        const auto size = static_cast<DWORD>(message.size());
        if (listened_) {
            const BOOL started = WriteFile(pipe_.get(), message.data(), size, nullptr, wait_.Begin());
            if (wait_.Finish(pipe_.get(), started, kPeerLimitMs, written) == ERROR_TIMEOUT)
                return Fail(info, "the client on " + path_ + " took no reply");
        } else {
            WriteFile(pipe_.get(), message.data(), size, &written, nullptr);
        }
        return info.This();
    }

    Napi::Value Fail(Info info, const std::string& what) {
        Napi::Error::New(info.Env(), what + " within " + std::to_string(kPeerLimitMs / 1000) + " s")
            .ThrowAsJavaScriptException();
        return info.Env().Undefined();
    }

    // Who may use the pipe, as a descriptor's text.
    Napi::Value Access(Info info) {
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        wchar_t* text = nullptr;
        if (GetSecurityInfo(pipe_.get(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr,
                            nullptr, &descriptor) != ERROR_SUCCESS ||
            !ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1,
                                                                  DACL_SECURITY_INFORMATION, &text, nullptr))
            return info.Env().Null();
        const std::string access = WideToUtf8(text);
        LocalFree(text);
        LocalFree(descriptor);
        return Napi::String::New(info.Env(), access);
    }

    void Close(Info) {
        pipe_.reset();
        listened_ = false;
    }

    std::string path_;
    Handle pipe_;
    bool listened_ = false;  // the server's end, opened for overlapped use
    const Event never_;      // nothing stops a wait but its limit
    PipeWait wait_{never_};
};

// The service's pipe with every instance taken by other clients, as when other programs hold them all. It runs on a
// thread of its own, so that JavaScript goes on: for `takenMs` every instance is taken, and every `handOverMs` of that
// time, unless it is 0, a further instance frees and another client takes it at once, as when others win the wait for
// it. Then an instance is free, and answers each request with `reply`, until close().
class CrowdedPipe : public Napi::ObjectWrap<CrowdedPipe> {
public:
    explicit CrowdedPipe(Info info)
        : ObjectWrap(info),
          path_("\\\\.\\pipe\\" + info[0].As<Napi::String>().Utf8Value()),
          reply_(info[3].As<Napi::String>().Utf8Value()) {
        const DWORD takenMs = info[1].As<Napi::Number>().Uint32Value();
        const DWORD handOverMs = info[2].As<Napi::Number>().Uint32Value();
        TakeAnother();
        thread_ = std::thread([this, takenMs, handOverMs] { Run(takenMs, handOverMs); });
    }

    ~CrowdedPipe() override { Stop(); }

    static Napi::Function Define(Napi::Env env) {
        return DefineClass(env, "CrowdedPipe", {InstanceMethod("close", &CrowdedPipe::Close)});
    }

private:
    void Close(Info) { Stop(); }

    void Stop() {
        stop_.Set();
        if (thread_.joinable()) thread_.join();
        taken_.clear();
    }

    void Run(DWORD takenMs, DWORD handOverMs) {
        for (const ULONGLONG end = GetTickCount64() + takenMs; GetTickCount64() < end;) {
            const ULONGLONG left = end - GetTickCount64();
            const DWORD pause = static_cast<DWORD>(handOverMs == 0 ? left : std::min<ULONGLONG>(handOverMs, left));
            if (WaitForSingleObject(stop_.get(), pause) != WAIT_TIMEOUT) return;
            if (handOverMs != 0) TakeAnother();
        }
        while (!stop_.IsSet()) {
            const Handle instance = NewInstance();
            if (Finish(instance.get(), Begun(ConnectNamedPipe(instance.get(), Begin())))) Answer(instance.get());
        }
    }

    // A further instance, which another client of this process's takes at once. Should someone else have been first,
    // that one is answered.
    void TakeAnother() {
        Handle instance = NewInstance();
        const DWORD listening = Begun(ConnectNamedPipe(instance.get(), Begin()));
        Handle occupant(
            CreateFileA(path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        if (!Finish(instance.get(), listening)) return;
        if (occupant) {
            taken_.emplace_back(std::move(instance), std::move(occupant));
        } else {
            Answer(instance.get());
        }
    }

    Handle NewInstance() const {
        return Handle(CreateNamedPipeA(path_.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                                       PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE, PIPE_UNLIMITED_INSTANCES, 4096, 4096,
                                       0, nullptr));
    }

    // Reads the request, replies, and waits for the client to close its end, so that the reply is not lost.
    void Answer(HANDLE pipe) {
        char request[4096];
        if (!Finish(pipe, Begun(ReadFile(pipe, request, sizeof request, nullptr, Begin())))) return;
        const auto size = static_cast<DWORD>(reply_.size());
        if (!Finish(pipe, Begun(WriteFile(pipe, reply_.data(), size, nullptr, Begin())))) return;
        Finish(pipe, Begun(ReadFile(pipe, request, sizeof request, nullptr, Begin())));
    }

    OVERLAPPED* Begin() {
        overlapped_ = {.hEvent = done_.get()};
        return &overlapped_;
    }

    static DWORD Begun(BOOL result) { return result ? ERROR_SUCCESS : GetLastError(); }

    // Waits for the operation that began with that error, unless close() comes first.
    bool Finish(HANDLE pipe, DWORD begun) {
        if (begun == ERROR_PIPE_CONNECTED) return true;
        if (begun != ERROR_SUCCESS && begun != ERROR_IO_PENDING) return false;
        const HANDLE events[] = {done_.get(), stop_.get()};
        if (WaitForMultipleObjects(2, events, /*all*/ FALSE, INFINITE) != WAIT_OBJECT_0) CancelIoEx(pipe, &overlapped_);
        DWORD count = 0;
        return GetOverlappedResult(pipe, &overlapped_, &count, /*wait*/ TRUE);
    }

    std::string path_;
    std::string reply_;
    std::vector<std::pair<Handle, Handle>> taken_;  // instances, and the clients that hold them
    Event stop_;
    Event done_;
    OVERLAPPED overlapped_{};
    std::thread thread_;
};

// Another program's try to take a pipe's name: on a thread of its own, it makes the first and only instance of that
// name whenever it can, again and again, and keeps each that it gets. With `knock` true it also connects and leaves
// between two tries, so that the server hands connections on. close() ends it and gives how many times it held the
// name. Wine does not refuse a first instance where the name has one already: it adds one to that pipe, whose limit of
// instances stays. Such an instance is dropped at once, as if refused, and only one with the squatter's own limit is
// kept.
class Squatter : public Napi::ObjectWrap<Squatter> {
public:
    explicit Squatter(Info info)
        : ObjectWrap(info),
          path_("\\\\.\\pipe\\" + info[0].As<Napi::String>().Utf8Value()),
          knock_(info[1].ToBoolean()) {
        thread_ = std::thread([this] { Run(); });
    }

    ~Squatter() override { Stop(); }

    static Napi::Function Define(Napi::Env env) {
        return DefineClass(env, "Squatter", {InstanceMethod("close", &Squatter::Close)});
    }

private:
    Napi::Value Close(Info info) {
        Stop();
        const size_t held = taken_.size();
        taken_.clear();
        return Napi::Number::New(info.Env(), static_cast<double>(held));
    }

    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }

    void Run() {
        while (!stop_) {
            Handle taken(CreateNamedPipeA(path_.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                          PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE, 1, 4096, 4096, 0, nullptr));
            DWORD mostInstances = 0;
            if (taken && GetNamedPipeInfo(taken.get(), nullptr, nullptr, nullptr, &mostInstances) &&
                mostInstances == 1) {
                taken_.push_back(std::move(taken));
                continue;
            }
            taken.reset();
            if (knock_)
                Handle(CreateFileA(path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        }
    }

    std::string path_;
    bool knock_;
    std::atomic<bool> stop_ = false;
    std::vector<Handle> taken_;
    std::thread thread_;
};

// Another program of the user's that writes to a pipe again and again, on a thread of its own, as fast as it is let:
// each round connects, writes one message and leaves, the short text "hostile" and `longBytes` bytes of 'h' in turn,
// until close(). connections() counts the rounds that connected. A write lasts until the server has read it or closed
// the connection.
class Flood : public Napi::ObjectWrap<Flood> {
public:
    explicit Flood(Info info)
        : ObjectWrap(info),
          path_("\\\\.\\pipe\\" + info[0].As<Napi::String>().Utf8Value()),
          long_(info[1].As<Napi::Number>().Uint32Value(), 'h') {
        thread_ = std::thread([this] { Run(); });
    }

    ~Flood() override { Stop(); }

    static Napi::Function Define(Napi::Env env) {
        return DefineClass(
            env, "Flood", {InstanceMethod("connections", &Flood::Connections), InstanceMethod("close", &Flood::Close)});
    }

private:
    static constexpr DWORD kBusyWaitMs = 100;

    Napi::Value Connections(Info info) { return Napi::Number::New(info.Env(), static_cast<double>(connections_)); }

    Napi::Value Close(Info info) {
        Stop();
        return Connections(info);
    }

    void Stop() {
        stop_.Set();
        if (thread_.joinable()) thread_.join();
    }

    void Run() {
        const std::string hostile = "hostile";
        PipeWait wait(stop_);
        while (!stop_.IsSet()) {
            const Handle pipe(CreateFileA(path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                          FILE_FLAG_OVERLAPPED, nullptr));
            if (!pipe) {
                if (GetLastError() != ERROR_PIPE_BUSY || !WaitNamedPipeA(path_.c_str(), kBusyWaitMs))
                    WaitForSingleObject(stop_.get(), kBusyWaitMs);
                continue;
            }
            const std::string& message = connections_++ % 2 == 0 ? hostile : long_;
            DWORD written = 0;
            const auto size = static_cast<DWORD>(message.size());
            wait.Finish(pipe.get(), WriteFile(pipe.get(), message.data(), size, nullptr, wait.Begin()), INFINITE,
                        written);
        }
    }

    std::string path_;
    const std::string long_;
    Event stop_;
    std::atomic<uint64_t> connections_ = 0;
    std::thread thread_;
};

Napi::Object Init(Napi::Env env, Napi::Object exports) {
    exports.Set("describe", Napi::Function::New(env, Describe));
    exports.Set("observe", Napi::Function::New(env, Observe));
    exports.Set("readSetting", Napi::Function::New(env, ReadSettingNamed));
    exports.Set("writeSetting", Napi::Function::New(env, WriteSettingNamed));
    exports.Set("Pipe", Pipe::Define(env));
    exports.Set("CrowdedPipe", CrowdedPipe::Define(env));
    exports.Set("Squatter", Squatter::Define(env));
    exports.Set("Flood", Flood::Define(env));
    return exports;
}

}  // namespace

NODE_API_MODULE(bridge_scene, Init)

}  // namespace ostrivan::test
