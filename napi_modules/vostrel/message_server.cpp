// The pipe on which the service sends its messages to the user interface. The server thread accepts connections, and
// one job at a time reads a connection's message, so messages reach JavaScript in the order in which they came.
#include "napi_modules/vostrel/message_server.h"

#include <utility>

#include "common/access_list.h"
#include "common/owned.h"
#include "interfaces/outside/service_pipe.h"
#include "napi_modules/vostrel/trovane_e.h"
#include "napi_modules/vostrel/ui_log.h"

namespace ostrivan {
namespace {

using namespace std::chrono_literals;

constexpr DWORD kBufferSize = 4096;
constexpr auto kRetryInterval = 20ms;
// A wake-up that got through is repeated only for the case that another server of the same name took it.
constexpr auto kPatienceAfterWakeUp = 2s;

// Only the user interface's own user and the service may connect, or make another instance. The first instance of a
// run must be the first of its name, so that no one else can serve it.
Handle CreateInstance(const std::string& path, bool first) {
    if (first && IsPipeServed(path)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return {};
    }
    AccessList access(L"D:P(A;;GA;;;SY)(A;;GA;;;" + CurrentUserSid() + L")");
    return Handle(CreateNamedPipeA(path.c_str(), PIPE_ACCESS_DUPLEX | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0),
                                   PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                                   PIPE_UNLIMITED_INSTANCES, kBufferSize, kBufferSize, /*default time-out*/ 0,
                                   access.get()));
}

// A client may be there before the wait begins. It may even have left again, and its message is still to be read.
bool AwaitClient(HANDLE pipe) {
    return ConnectNamedPipe(pipe, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED || GetLastError() == ERROR_NO_DATA;
}

}  // namespace

void ServerEndSignal::Set() {
    const std::lock_guard lock(mutex_);
    ended_ = true;
    changed_.notify_all();
}

void ServerEndSignal::Wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return ended_; });
}

bool ServerEndSignal::WaitFor(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [this] { return ended_; });
}

bool ServerEndSignal::IsSet() {
    const std::lock_guard lock(mutex_);
    return ended_;
}

void TrovaneE::_TrovaneEServerThread(const TsfnContext& context, MessageServer& server) {
    const ScopeExit signalEnd([&] { server.serverEnd.Set(); });
    std::future<void> job;  // its destructor waits, so no job outlives the server and its thread-safe function
    try {
        const std::string path = kPipePrefix + server.clientName;
        bool first = true;
        do {
            Handle serverPipe = CreateInstance(path, std::exchange(first, false));
            if (!serverPipe) {
                UI_LOG(kUiError, "Failed to Create Pip, error:" << GetLastError());
                return;
            }
            if (AwaitClient(serverPipe.get())) {
                HandToJob(context, std::move(serverPipe), job);
            } else {
                UI_LOG(kUiError, "ConnectNamedPipe Failed, error:" << GetLastError());
            }
        } while (!server.stopRequested);
    } catch (const std::exception& exception) {
        UI_LOG(kUiError, "Unexpected std exception, error:" << exception.what());
    }
}

void TrovaneE::HandToJob(const TsfnContext& context, Handle pipe, std::future<void>& job) {
    // Shared, so that a launch that fails does not take the connection with it.
    const auto connection = std::make_shared<Handle>(std::move(pipe));
    const auto launch = [&] {
        job = std::async(std::launch::async,
                         [&context, connection] { _ProcessServerResponce(context, std::move(*connection)); });
    };

    if (job.valid()) {
        if (job.wait_for(0s) != std::future_status::ready) {
            UI_LOG_AS("_TrovaneEServerThread", kUiInfo, "max job reached waiting");
            job.wait();
        }
        launch();
    }
    while (!job.valid()) {
        try {
            launch();
        } catch (const std::exception& exception) {
            UI_LOG_AS("_TrovaneEServerThread", kUiError, "failed to create worker thread" << exception.what());
            std::this_thread::sleep_for(kRetryInterval);
        }
    }
}

void TrovaneE::_ProcessServerResponce(const TsfnContext& context, Handle pipe) {
    std::string message;
    DWORD error = ERROR_MORE_DATA;
    while (error == ERROR_MORE_DATA) {
        char buffer[kBufferSize];
        DWORD size = 0;
        error = ReadFile(pipe.get(), buffer, sizeof buffer, &size, nullptr) ? ERROR_SUCCESS : GetLastError();
        message.append(buffer, size);
    }

    if (error == ERROR_BROKEN_PIPE) {
        UI_LOG(kUiError, "Broken Pipe err:" << error);
    } else if (error != ERROR_SUCCESS) {
        UI_LOG(kUiError, "Broken Pipe ReadFile Failed error:" << error);
    }
    if (!message.empty()) context.Deliver(std::move(message));
    DisconnectNamedPipe(pipe.get());
}

// The server looks at the request only after a connection, so it is sent one. That misses when the pipe does not exist
// yet, or is between two instances. As the server never replies, even a wake-up that works counts as failed.
void TrovaneE::_StopTrovaneEServerThread(MessageServer& server) {
    server.stopRequested = true;
    while (!server.serverEnd.IsSet()) {
        std::string reply;
        if (!_SendDataToServer(server.clientName, "bye", reply)) UI_LOG(kUiError, "_StopTrovaneEServerThread failed");
        const bool gotThrough = GetLastError() == ERROR_BROKEN_PIPE || GetLastError() == ERROR_PIPE_NOT_CONNECTED;
        server.serverEnd.WaitFor(gotThrough ? kPatienceAfterWakeUp : kRetryInterval);
    }
}

}  // namespace ostrivan
