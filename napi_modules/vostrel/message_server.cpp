// The pipe on which the service sends its messages to the user interface. The server thread keeps an instance waiting
// at all times: it makes the next before it hands a connection on, so that the name is never free for another process
// to take. A connection whose client is not the service is closed unread, before it takes a job's place. Jobs read
// several connections at once, each within a limit of time and of size, and deliver in the order of the connections
// each message that came whole.
#include "napi_modules/vostrel/message_server.h"

#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <utility>

#include "common/access_list.h"
#include "common/owned.h"
#include "common/pipe_server.h"
#include "common/text.h"
#include "common/thread.h"
#include "common/user_asker.h"
#include "interfaces/outside/service_pipe.h"
#include "napi_modules/vostrel/trovane_e.h"
#include "napi_modules/vostrel/ui_log.h"
#include "platform/clock.h"

namespace ostrivan {
namespace {

using namespace std::chrono_literals;

constexpr DWORD kBufferSize = 4096;  // the most that one read takes
constexpr auto kRetryInterval = 20ms;
// The service gives a connection no longer than this to take its message; one that brings none by then is dropped.
constexpr DWORD kMessageLimitMs = 2000;
// A long message has a millisecond more for each so many bytes that have come, so that the longest one gets through on
// a slow computer, while a client that sends a byte now and then still holds its job for little more than the limit.
constexpr size_t kBytesPerExtraMs = 4096;
// A creation that fails is tried again for this long before the server gives up its name.
constexpr platform::Milliseconds kCreatePatience = 5s;
// Connections read at the same time. A silent one ends within the limits above, so it holds up a further one no
// longer than that.
constexpr size_t kMostJobs = 16;

// Only the user interface's own user and the service may connect, or make another instance.
Handle CreateInstance(const std::string& path, bool first) {
    return CreatePipeInstance(path, L"D:P(A;;GA;;;SY)(A;;GA;;;" + CurrentUserSid() + L")", first);
}

// Tries again while the failure lasts, for a while. The first failure is logged.
Handle CreateInstanceSoon(const std::string& path, bool first, const MessageServer& server) {
    const platform::Milliseconds end = platform::Clock().Ticks() + kCreatePatience;
    for (bool logged = false;; logged = true) {
        Handle pipe = CreateInstance(path, first);
        if (pipe) return pipe;
        const DWORD error = GetLastError();
        if (!logged) UI_LOG_AS("_TrovaneEServerThread", kUiError, "Failed to Create Pip, error:" << error);
        if (platform::Clock().Ticks() >= end) {
            UI_LOG_AS("_TrovaneEServerThread", kUiError, "Cannot serve the pipe " << path << ", error:" << error);
            return {};
        }
        if (!platform::Clock().Pause(kRetryInterval, server.stop.get())) return {};
    }
}

// A client may be there before the wait begins. It may even have left again, and its message is still to be read.
DWORD AwaitClient(HANDLE pipe, PipeWait& wait) {
    DWORD unused = 0;
    const DWORD error = wait.Finish(pipe, ConnectNamedPipe(pipe, wait.Begin()), INFINITE, unused);
    return error == ERROR_PIPE_CONNECTED || error == ERROR_NO_DATA ? ERROR_SUCCESS : error;
}

// The jobs of one server, in the order of their connections. A job delivers only once the one before it has, so that
// messages reach JavaScript in the order in which they came, and a silent connection holds up the others no longer
// than its limit.
class Jobs {
public:
    // Reads its connection, waits for `before`, then delivers.
    using Body = std::function<void(const std::shared_future<void>& before)>;

    Jobs() = default;
    Jobs(const Jobs&) = delete;
    Jobs& operator=(const Jobs&) = delete;
    ~Jobs() { AwaitAll(); }

    void Start(const Body& body) {
        while (!jobs_.empty() && IsDone(jobs_.front())) Join();
        if (jobs_.size() >= kMostJobs) {
            UI_LOG_AS("_TrovaneEServerThread", kUiInfo, "max job reached waiting");
            Join();
        }
        const auto done = std::make_shared<std::promise<void>>();
        Job job{.delivered = done->get_future().share()};
        const std::shared_future<void> before = jobs_.empty() ? Done() : jobs_.back().delivered;
        while (!job.thread.joinable()) {
            try {
                job.thread = Thread([body, before, done] {
                    const ScopeExit delivered([&] { done->set_value(); });
                    try {
                        body(before);
                    } catch (const std::exception& exception) {
                        UI_LOG_AS("_ProcessServerResponce", kUiError,
                                  "Unexpected std exception, error:" << exception.what());
                    }
                });
            } catch (const std::exception& exception) {
                UI_LOG_AS("_TrovaneEServerThread", kUiError, "failed to create worker thread" << exception.what());
                std::this_thread::sleep_for(kRetryInterval);
            }
        }
        jobs_.push_back(std::move(job));
    }

    void AwaitAll() {
        while (!jobs_.empty()) Join();
    }

private:
    struct Job {
        std::shared_future<void> delivered;
        Thread thread;
    };

    static bool IsDone(const Job& job) { return job.delivered.wait_for(0s) == std::future_status::ready; }

    static std::shared_future<void> Done() {
        std::promise<void> done;
        done.set_value();
        return done.get_future().share();
    }

    void Join() {
        jobs_.front().thread.join();
        jobs_.pop_front();
    }

    std::deque<Job> jobs_;
};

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
    Jobs jobs;  // its destructor waits, so no job outlives the server and its thread-safe function
    bool served = false;
    try {
        const std::string path = kPipePrefix + server.clientName;
        PipeWait wait(server.stop);
        Handle waiting = CreateInstanceSoon(path, /*first*/ true, server);
        while (waiting && !server.stopRequested) {
            if (const DWORD error = AwaitClient(waiting.get(), wait); error != ERROR_SUCCESS) {
                if (server.stopRequested) break;
                UI_LOG(kUiError, "ConnectNamedPipe Failed, error:" << error);
                DisconnectNamedPipe(waiting.get());
                WaitForSingleObject(server.stop.get(), kRetryInterval.count());
                continue;
            }
            Handle next = CreateInstanceSoon(path, /*first*/ false, server);
            if (!IsFromTheService(waiting.get())) {
                DisconnectNamedPipe(waiting.get());
                waiting = std::move(next);
                continue;
            }
            const auto connection = std::make_shared<Handle>(std::move(waiting));
            jobs.Start([&context, &server, connection](const std::shared_future<void>& before) {
                _ProcessServerResponce(context, server, std::move(*connection), before);
            });
            waiting = std::move(next);
        }
        served = server.stopRequested;
    } catch (const std::exception& exception) {
        UI_LOG(kUiError, "Unexpected std exception, error:" << exception.what());
    }
    // After every message that came before.
    jobs.AwaitAll();
    if (!served && !server.stopRequested) context.Deliver(kServerFailed);
}

// Another process of the interface's user may connect as well as the service, and write whatever it likes; what it
// would write is left unread. Each process's refusal is logged once a minute, with a count.
bool TrovaneE::IsFromTheService(HANDLE pipe) {
    ULONG client = 0;
    const std::string stranger = WhyNotTheService(pipe, PipePeer::kClient, client);
    if (stranger.empty()) return true;
    const std::wstring user = client == 0 ? L"" : ProcessUserSid(client);
    const LogAsker asker = LogAskerOfSid(user.c_str(), client);
    UI_LOG_REFUSAL_AS("_TrovaneEServerThread", asker, "Closed a connection unread, as " << stranger);
    return false;
}

void TrovaneE::_ProcessServerResponce(const TsfnContext& context, const MessageServer& server, Handle pipe,
                                      const std::shared_future<void>& before) {
    std::string message;
    PipeWait wait(server.stop);
    const ULONGLONG start = GetTickCount64();
    DWORD error = ERROR_MORE_DATA;
    while (error == ERROR_MORE_DATA) {
        char buffer[kBufferSize];
        DWORD size = 0;
        const ULONGLONG end = start + kMessageLimitMs + message.size() / kBytesPerExtraMs;
        const ULONGLONG now = GetTickCount64();
        const DWORD left = now < end ? static_cast<DWORD>(end - now) : 0;
        error = wait.Finish(pipe.get(), ReadFile(pipe.get(), buffer, sizeof buffer, nullptr, wait.Begin()), left, size);
        if (message.size() + size > kLongestClientMessage) {
            error = ERROR_MESSAGE_EXCEEDS_MAX_SIZE;  // the rest stays unread
            break;
        }
        message.append(buffer, size);
    }
    DisconnectNamedPipe(pipe.get());
    pipe.reset();

    if (error == ERROR_MESSAGE_EXCEEDS_MAX_SIZE) {
        UI_LOG(kUiError, "A message of more than " << kLongestClientMessage << " bytes, connection dropped");
    } else if (error == ERROR_TIMEOUT) {
        UI_LOG(kUiError, "No message within " << kMessageLimitMs << " ms, connection dropped");
    } else if (error != ERROR_SUCCESS && error != ERROR_OPERATION_ABORTED) {  // aborted: the server stops
        // Only a read that ends the message says that it came whole: what came before is a message cut short.
        const std::string dropped =
            message.empty() ? "" : Format(", the %zu bytes of a message cut short dropped", message.size());
        if (error == ERROR_BROKEN_PIPE) {
            UI_LOG(kUiError, "Broken Pipe err:" << error << dropped);
        } else {
            UI_LOG(kUiError, "Broken Pipe ReadFile Failed error:" << error << dropped);
        }
    }
    // A message that was dropped is not delivered, and its memory goes at once rather than once the job has had its
    // turn.
    if (error != ERROR_SUCCESS) std::string().swap(message);
    before.wait();
    if (!message.empty()) context.Deliver(std::move(message));
}

// The server ends at once, whatever its clients hold; nothing needs to reach its pipe for that.
void TrovaneE::_StopTrovaneEServerThread(MessageServer& server) {
    server.RequestStop();
}

}  // namespace ostrivan
