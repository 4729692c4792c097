#include "standins/host/request_pipe.h"

#include <sddl.h>

#include <system_error>

#include "common/guard.h"
#include "common/owned.h"
#include "standins/host/pipe_io.h"

namespace ostrivan::standins {
namespace {

// The system and administrators may do anything; whoever is logged on at the computer may read and write.
constexpr wchar_t kAccess[] = L"D:(A;;GA;;;SY)(A;;GA;;;BA)(A;;GRGW;;;IU)";
constexpr DWORD kBufferSize = 4096;
constexpr size_t kSpareInstances = 4;
constexpr size_t kMostInstances = 200;

Handle CreateInstance(bool first) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kAccess, SDDL_REVISION_1, &descriptor, nullptr))
        return {};
    const ScopeExit free([descriptor] { LocalFree(descriptor); });
    SECURITY_ATTRIBUTES security{sizeof security, descriptor, /*inherit*/ FALSE};
    const std::string path = std::string(kPipePrefix) + kServicePipeName;
    return Handle(CreateNamedPipeA(
        path.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0),
        PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_REJECT_REMOTE_CLIENTS, PIPE_UNLIMITED_INSTANCES, kBufferSize,
        kBufferSize, 0, &security));
}

}  // namespace

RequestPipe::RequestPipe(Handler handler) : handler_(std::move(handler)) {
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
    threads_.emplace_back([this, pipe = std::move(pipe)] { Guard(LOG_SITE, [&] { Serve(pipe.get()); }); });
    ++listening_;
    return true;
}

void RequestPipe::Serve(HANDLE pipe) {
    PipeIo io(stop_);
    for (;;) {
        const bool connected = io.AwaitClient(pipe);
        {
            const std::lock_guard lock(mutex_);
            if (stopping_) return;
            if (--listening_ == 0) AddInstance();
        }
        const auto request = connected ? io.Read(pipe, kLongestRequest) : std::nullopt;
        // Disconnecting would throw an unread reply away, so wait for the client to close its end.
        if (request && io.Write(pipe, handler_(*request))) io.Read(pipe, 0);
        DisconnectNamedPipe(pipe);

        const std::lock_guard lock(mutex_);
        ++listening_;
    }
}

}  // namespace ostrivan::standins
