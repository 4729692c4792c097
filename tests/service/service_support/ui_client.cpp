/*
 * Plays a user interface towards the service: calls go out on the caller's thread, while a thread
 * of the client's own serves its pipe and queues what arrives. Next and NextEvent wait on that
 * queue and take a message out by sender id or event name, leaving the others in order. The mutex
 * guards the queue and the pausing flags; arrived_ signals messages and probes, pauseChanged_
 * signals pausing and stopping.
 */
#include "tests/service/service_support/ui_client.h"

#include <algorithm>
#include <stdexcept>

#include "common/owned.h"
#include "common/pipe_server.h"
#include "interfaces/feature/feature.h"
#include "standins/host/pipe_io.h"

namespace ostrivan::test {
namespace {

constexpr std::chrono::seconds kPatience{60};

bool IsEvent(const std::string& guid, const std::string& text, const std::string& event) {
    // The sender id is compared first, so that a feature's text such as "early", which is no JSON,
    // is never parsed here.
    return guid == kServiceSenderId && ParseJson(text).value()["cmd"] == event;
}

}  // namespace

std::optional<std::string> CallPipe(const std::string& path, const std::string& request) {
    // A reply longer than these 4096 bytes makes the call fail with ERROR_MORE_DATA, which the
    // caller gets as nothing, not as a shortened text.
    std::string reply(4096, '\0');
    DWORD count = 0;
    // Another client may take the free instance between the wait and the opening.
    while (!CallNamedPipeA(path.c_str(), const_cast<char*>(request.data()), static_cast<DWORD>(request.size()),
                           reply.data(), static_cast<DWORD>(reply.size()), &count, NMPWAIT_WAIT_FOREVER)) {
        if (GetLastError() != ERROR_PIPE_BUSY) return std::nullopt;
    }
    reply.resize(count);
    return reply;
}

UiClient::UiClient(std::string name)
    : name_(std::move(name)),
      pipe_(CreateNamedPipeA((kPipePrefix + name_).c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                             PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE, PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0,
                             nullptr)),
      server_([this] { Serve(); }) {}

// Both signals are needed: the flag ends a wait in AwaitResume, the event a wait on the pipe. The
// thread is the last member, so it is joined first, while the pipe, the event and the queue still
// exist.
UiClient::~UiClient() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    pauseChanged_.notify_all();
    stop_.Set();
}

std::string UiClient::Call(const std::string& command, const std::string& members) const {
    Json::Value request = ParseJson(members).value();
    request["cmd"] = command;
    request["from"] = name_;
    request["to"] = "SVC";
    return CallPipe(kServicePipe, WriteJson(request)).value();
}

Json::Value UiClient::Query(const std::string& command) const {
    return ParseJson(Call(command)).value();
}

void UiClient::Register() const {
    Call("registerName", R"({"params":{"uiMsgServerName":")" + name_ + R"("}})");
}

void UiClient::Push(const std::string& guid, const std::string& message) const {
    Json::Value members;
    members["params"]["GUID"] = guid;
    members["params"]["msg"] = message;
    // An accepted request has an empty reply; any other, such as the "busy" error, throws, so a
    // test does not go on to wait for an answer.
    if (const std::string reply = Call("featCMD", WriteJson(members)); !reply.empty()) throw std::runtime_error(reply);
}

std::string UiClient::Next(const std::string& guid) {
    return Take([&](const Message& message) { return message.guid == guid; });
}

Json::Value UiClient::NextEvent(const std::string& event) {
    return ParseJson(Take([&](const Message& message) { return IsEvent(message.guid, message.text, event); })).value();
}

size_t UiClient::EventsWaiting(const std::string& event) const {
    const std::lock_guard lock(mutex_);
    return std::ranges::count_if(messages_,
                                 [&](const Message& message) { return IsEvent(message.guid, message.text, event); });
}

// A server that listens already is woken by a connection of its own, which brings nothing; one that has taken the
// service's reads it first.
void UiClient::Pause() {
    std::unique_lock lock(mutex_);
    pausing_ = true;
    while (!paused_) {
        // The serving thread needs the mutex to store what it has read and to report the pause, so
        // it is released while connecting. The connection can fail while the pipe is taken, hence
        // another try every 10 ms.
        lock.unlock();
        Handle(CreateFileA((kPipePrefix + name_).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        lock.lock();
        pauseChanged_.wait_for(lock, std::chrono::milliseconds(10), [&] { return paused_; });
    }
}

void UiClient::Resume() {
    {
        const std::lock_guard lock(mutex_);
        pausing_ = false;
    }
    pauseChanged_.notify_all();
}

bool UiClient::AwaitResume() {
    std::unique_lock lock(mutex_);
    // Without a pause this sets false and the wait below returns at once.
    paused_ = pausing_;
    pauseChanged_.notify_all();
    pauseChanged_.wait(lock, [&] { return !pausing_ || stopping_; });
    paused_ = false;
    return !stopping_;
}

size_t UiClient::Waiting() const {
    const std::lock_guard lock(mutex_);
    return messages_.size();
}

void UiClient::Serve() {
    // The disconnect is the loop's last step, so it runs after each continue too and frees the
    // pipe's one instance for the next client before a pause can begin.
    for (standins::PipeIo io(stop_); AwaitResume(); DisconnectNamedPipe(pipe_.get())) {
        // A writer that has closed already leaves its message behind, so the reading decides, not the connecting.
        io.AwaitClient(pipe_.get());
        receiving_ = true;
        const ScopeExit received([&] { receiving_ = false; });
        // A connection without a message does not use up the request to leave one unread: the flag
        // stays set for the next.
        if (leaveUnread_ && BringsAMessage()) {
            leaveUnread_ = false;
            ++leftUnread_;
            continue;
        }
        const auto text = io.Read(pipe_.get(), SIZE_MAX);
        if (!text || text->empty()) {
            const std::lock_guard lock(mutex_);
            // While pausing, an empty connection may be the one that Pause makes itself, so it
            // does not count as the host's look.
            if (!pausing_) ++probes_;
            arrived_.notify_all();
            continue;
        }
        const Json::Value envelope = ParseJson(*text).value();
        const std::lock_guard lock(mutex_);
        messages_.push_back({envelope["GUID"].asString(), envelope["msg"].asString()});
        arrived_.notify_all();
    }
}

bool UiClient::BringsAMessage() {
    PipeWait wait(stop_);
    char first = 0;
    DWORD count = 0;
    const DWORD error =
        wait.Finish(pipe_.get(), ReadFile(pipe_.get(), &first, sizeof first, nullptr, wait.Begin()), INFINITE, count);
    // In message mode a one-byte read of a longer message ends with ERROR_MORE_DATA. A peer that
    // closed without writing gives another error, and a message of just one byte would count as
    // none.
    return error == ERROR_MORE_DATA;
}

void UiClient::AwaitServingSeen() {
    std::unique_lock lock(mutex_);
    if (!arrived_.wait_for(lock, kPatience, [&] { return probes_ > 0; })) {
        throw std::runtime_error("the host did not look at the pipe");
    }
}

// The patience runs out only while nothing is being read: a long message that a loaded computer carries slowly is
// still waited for, and its reading ends within the pipe's own limits.
std::string UiClient::Take(const std::function<bool(const Message&)>& fits) {
    std::unique_lock lock(mutex_);
    // The predicate is checked before waiting, so a message that came earlier is taken at once;
    // after a timeout with a reading under way, the full patience starts again.
    while (!arrived_.wait_for(lock, kPatience, [&] { return std::ranges::any_of(messages_, fits); })) {
        if (!receiving_) throw std::runtime_error("the message did not come");
    }
    const auto message = std::ranges::find_if(messages_, fits);
    std::string text = std::move(message->text);
    messages_.erase(message);
    return text;
}

}  // namespace ostrivan::test
