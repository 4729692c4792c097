#include "standins/host/request_pipe.h"

#include <system_error>

#include "common/guard.h"
#include "common/log.h"
#include "common/owned.h"
#include "common/pipe_server.h"

namespace ostrivan::standins {
namespace {

// The system and administrators may do anything. Whoever is logged on at the computer may read, write and set the read
// mode (0x12018b: FILE_GENERIC_READ, FILE_WRITE_DATA, FILE_WRITE_ATTRIBUTES), but not make an instance of the pipe
// (FILE_CREATE_PIPE_INSTANCE, which GENERIC_WRITE would grant): no user can serve it in the service's place.
constexpr wchar_t kAccess[] = L"D:P(A;;GA;;;SY)(A;;GA;;;BA)(A;;0x12018b;;;IU)";
constexpr size_t kSpareInstances = 4;

Handle CreateInstance(bool first) {
    return CreatePipeInstance(std::string(kPipePrefix) + kServicePipeName, kAccess, first);
}

}  // namespace

RequestPipe::RequestPipe(Handler handler, UserOf userOf) : handler_(std::move(handler)), userOf_(std::move(userOf)) {
    const std::lock_guard lock(mutex_);
    if (!AddInstance())
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "service pipe");
    while (listening_ < kSpareInstances && AddInstance()) {
    }
}

RequestPipe::~RequestPipe() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.Set();
    threads_.clear();
}

bool RequestPipe::AddInstance() {
    Handle pipe = threads_.size() < kMostInstances ? CreateInstance(threads_.empty()) : Handle();
    if (!pipe) return false;
    threads_.emplace_back([this, pipe = std::move(pipe)]() mutable { Guard(LOG_SITE, [&] { Serve(pipe); }); });
    ++listening_;
    return true;
}

void RequestPipe::Serve(Handle& pipe) {
    PipeIo io(stop_, kPeerLimitMs);
    for (;;) {
        const bool connected = io.AwaitClient(pipe.get());
        {
            const std::lock_guard lock(mutex_);
            if (stopping_) return;
            if (--listening_ == 0) AddInstance();
        }
        if (connected && Answer(pipe.get(), io)) {
            // Disconnecting would throw the reply away, which a client on a busy computer may not have read yet;
            // closing the instance leaves it readable. A new instance takes its place.
            pipe = CreateInstance(/*first=*/false);
            if (!pipe) {
                LOG_ERROR(L"Failed to renew an instance of the pipe, err: " << GetLastError());
                return;
            }
        } else {
            DisconnectNamedPipe(pipe.get());
        }

        const std::lock_guard lock(mutex_);
        ++listening_;
    }
}

bool RequestPipe::Answer(HANDLE pipe, PipeIo& io) {
    ULONG process = 0;
    if (!GetNamedPipeClientProcessId(pipe, &process)) return false;
    const Caller caller{.process = process, .user = userOf_(process)};
    ConnectionLimit::Held held{.pipe = pipe, .process = process, .user = caller.user};
    if (!limit_.Admit(held)) return false;
    const ScopeExit leave([&] { limit_.Leave(held); });
    const auto request = io.Read(pipe, kLongestRequest);
    if (!request || !io.Write(pipe, handler_(*request, caller))) return false;
    // The client closes its end once it has the reply; until then the connection counts as the process's.
    io.Read(pipe, 0);
    return PeekNamedPipe(pipe, nullptr, 0, nullptr, nullptr, nullptr);
}

}  // namespace ostrivan::standins
