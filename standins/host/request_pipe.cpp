#include "standins/host/request_pipe.h"

#include <system_error>

#include "common/access_list.h"
#include "common/guard.h"
#include "common/log.h"
#include "common/owned.h"

namespace ostrivan::standins {
namespace {

// The system and administrators may do anything. Whoever is logged on at the computer may read, write and set the read
// mode (0x12018b: FILE_GENERIC_READ, FILE_WRITE_DATA, FILE_WRITE_ATTRIBUTES), but not make an instance of the pipe
// (FILE_CREATE_PIPE_INSTANCE, which GENERIC_WRITE would grant): no user can serve it in the service's place.
constexpr wchar_t kAccess[] = L"D:P(A;;GA;;;SY)(A;;GA;;;BA)(A;;0x12018b;;;IU)";
constexpr DWORD kBufferSize = 4096;
constexpr size_t kSpareInstances = 4;
constexpr size_t kMostRemembered = 1024;

template <class Key>
size_t CountOf(const std::map<Key, size_t>& counts, const Key& key) {
    const auto found = counts.find(key);
    return found == counts.end() ? 0 : found->second;
}

Handle CreateInstance(bool first) {
    const std::string path = std::string(kPipePrefix) + kServicePipeName;
    if (first && IsPipeServed(path)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return {};
    }
    AccessList access(kAccess);
    return Handle(CreateNamedPipeA(
        path.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0),
        PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_REJECT_REMOTE_CLIENTS, PIPE_UNLIMITED_INSTANCES, kBufferSize,
        kBufferSize, 0, access.get()));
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
    Held held{.pipe = pipe, .caller = {.process = process, .user = userOf_(process)}};
    if (!Admit(held)) return false;
    const ScopeExit leave([&] { Leave(held); });
    const auto request = io.Read(pipe, kLongestRequest);
    if (!request || !io.Write(pipe, handler_(*request, held.caller))) return false;
    // The client closes its end once it has the reply; until then the connection counts as the process's.
    io.Read(pipe, 0);
    return PeekNamedPipe(pipe, nullptr, 0, nullptr, nullptr, nullptr);
}

bool RequestPipe::Admit(Held& held) {
    const std::lock_guard lock(mutex_);
    const auto& [process, user] = held.caller;
    const size_t holds = CountOf(connections_, process);
    if (holds == kMostPerProcess || (CountOf(users_, user) >= kMostPerUser && !Shed(user, holds))) {
        // Once for each process while it holds any, or as long as it holds none: one that makes connections as fast as
        // it can would fill the log.
        if (refused_.size() == kMostRemembered) refused_.clear();
        if (refused_.insert(process).second)
            LOG_ERROR(L"Closing the connections of process " << process << L", which holds " << holds);
        return false;
    }
    ++connections_[process];
    ++users_[user];
    held_.push_back(&held);
    return true;
}

bool RequestPipe::Shed(const std::wstring& user, size_t holds) {
    Held* oldest = nullptr;
    size_t most = holds + 1;
    for (Held* other : held_) {
        const size_t count = connections_[other->caller.process];
        if (other->caller.user == user && count > most) {
            oldest = other;
            most = count;
        }
    }
    if (!oldest) return false;
    oldest->shed = true;
    Uncount(*oldest);
    held_.remove(oldest);
    // Its waiting read or write ends at once; one that is past them finishes as it would have.
    CancelIoEx(oldest->pipe, nullptr);
    return true;
}

void RequestPipe::Leave(Held& held) {
    const std::lock_guard lock(mutex_);
    if (held.shed) return;
    Uncount(held);
    held_.remove(&held);
}

void RequestPipe::Uncount(const Held& held) {
    const auto& [process, user] = held.caller;
    if (--connections_[process] == 0) connections_.erase(process);
    if (--users_[user] == 0) users_.erase(user);
    if (!connections_.contains(process)) refused_.erase(process);
}

}  // namespace ostrivan::standins
