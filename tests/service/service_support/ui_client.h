// A user interface as the service sees one: it calls the service's pipe and serves a pipe of its own.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "common/handle.h"
#include "common/json.h"

namespace ostrivan::test {

inline constexpr char kServicePipe[] = "\\\\.\\pipe\\OstSVC";

// One request and its reply on a connection of their own; nothing when the pipe fails.
std::optional<std::string> CallPipe(const std::string& path, const std::string& request);

class UiClient {
public:
    explicit UiClient(std::string name = "OstUI");
    ~UiClient();

    // The reply's text. `members` is a JSON object with the request's further members.
    std::string Call(const std::string& command, const std::string& members = "{}") const;
    Json::Value Query(const std::string& command) const;
    void Register() const;
    void Push(const std::string& guid, const std::string& message) const;

    // Each takes the oldest message that fits, waiting for it, and throws when none comes.
    std::string Next(const std::string& guid);
    Json::Value NextEvent(const std::string& event);

    size_t Waiting() const;
    // Of the service's events of that name, those that have come and not been taken.
    size_t EventsWaiting(const std::string& event) const;
    // Connections that brought no message, as a probe of the pipe's server.
    size_t Probes() const { return probes_; }
    // Returns once the host has looked whether this client serves its pipe, as it does after the name's first
    // registration: the client must listen then, and a pause that began sooner would keep the host from seeing it.
    void AwaitServingSeen();
    // The next message is left unread: its connection is closed once it has begun.
    void LeaveNextMessageUnread() { leaveUnread_ = true; }
    size_t LeftUnread() const { return leftUnread_; }
    // While paused, the client takes no connection: Pause returns once it has stopped listening, having read the
    // connection that it had taken, if any.
    void Pause();
    void Resume();

private:
    struct Message {
        std::string guid;
        std::string text;
    };

    void Serve();
    // Waits while the client is paused; false once it is to stop.
    bool AwaitResume();
    // Whether the connection brings a message, of which it reads the first byte.
    bool BringsAMessage();
    std::string Take(const std::function<bool(const Message&)>& fits);

    const std::string name_;
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<Message> messages_;
    std::atomic<size_t> probes_ = 0;
    std::atomic<bool> leaveUnread_ = false;
    std::atomic<size_t> leftUnread_ = 0;
    std::atomic<bool> receiving_ = false;  // it has taken a connection and not yet read all of it
    // Under mutex_.
    bool pausing_ = false;
    bool paused_ = false;  // it listens for no connection
    bool stopping_ = false;
    std::condition_variable pauseChanged_;
    Event stop_;
    Handle pipe_;
    std::jthread server_;
};

}  // namespace ostrivan::test
