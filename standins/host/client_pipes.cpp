#include "standins/host/client_pipes.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "common/access_list.h"
#include "common/fair_share.h"
#include "common/json.h"
#include "common/log.h"
#include "common/owned.h"
#include "interfaces/addressing.h"
#include "standins/host/process_user.h"

namespace ostrivan::standins {
namespace {

constexpr size_t kLongestName = 200;
constexpr size_t kMostGuids = 256;  // that one client subscribes to
constexpr ULONGLONG kConnectLimitMs = 5000;
constexpr DWORD kProbeLimitMs = 1000;
constexpr DWORD kWatchMs = 100;
// How long one wait for a busy pipe's free instance lasts, before the sender looks whether it is to stop.
constexpr DWORD kBusyWaitMs = 100;
constexpr int kQuickTries = 20;
// Connections that land on an instance of another process's before one lands on the owner's.
constexpr int kForeignTries = 16;

// Anonymous, so that whoever serves that pipe cannot act as the service.
Handle OpenClientEnd(const std::string& name, DWORD access, DWORD flags = 0) {
    const std::string path = kPipePrefix + name;
    return Handle(CreateFileA(path.c_str(), access, 0, nullptr, OPEN_EXISTING,
                              flags | SECURITY_SQOS_PRESENT | SECURITY_ANONYMOUS, nullptr));
}

// The process that serves the pipe of that name, or 0. It costs the server a connection without a message, so it is
// asked only about a name that is no live client's with a pipe of its own.
DWORD ServerOf(const std::string& name) {
    Handle pipe = OpenClientEnd(name, FILE_READ_ATTRIBUTES);
    if (!pipe && GetLastError() == ERROR_PIPE_BUSY && WaitNamedPipeA((kPipePrefix + name).c_str(), kProbeLimitMs))
        pipe = OpenClientEnd(name, FILE_READ_ATTRIBUTES);
    ULONG server = 0;
    return pipe && GetNamedPipeServerProcessId(pipe.get(), &server) ? server : 0;
}

bool RefuseName(DWORD process, const UserKey& user) {
    LOG_REFUSAL_FOR(LogAskerOf(process, user), L"Process " << process << L" used a name that another process has");
    return false;
}

std::string Envelope(const std::string& guid, const std::string& text) {
    Json::Value envelope;
    envelope["GUID"] = guid;
    envelope["msg"] = text;
    return WriteJson(envelope);
}

// The service's event that tells a client it has lost messages, beginning with one for `guid`, and why.
std::string DropNotice(const std::string& guid, const char* limit) {
    Json::Value notice;
    notice["cmd"] = "messagesDropped";
    notice["GUID"] = guid;
    notice["limit"] = limit;
    return Envelope(kServiceSenderId, WriteJson(notice));
}

}  // namespace

bool ClientPipes::IsPlainName(const std::string& name) {
    const auto isPlain = [](unsigned char c) {
        return (c < 0x80 && std::isalnum(c)) || c == '_' || c == '-' || c == '.';
    };
    return !name.empty() && name.size() <= kLongestName && name.front() != '.' && name.back() != '.' &&
           std::ranges::all_of(name, isPlain);
}

bool ClientPipes::MayUse(const std::string& name, DWORD process, const UserKey& user) {
    {
        const std::lock_guard lock(mutex_);
        const auto client = std::ranges::find(clients_, name, &Client::name);
        if (client == clients_.end() || client->owner == process || client->HasEnded()) return true;
        // Its pipe is left alone: whoever else answers there cannot be the owner.
        if (client->Serves()) return RefuseName(process, user);
    }
    // The owner has not shown yet that it serves the pipe: the process that does may take the name. Outside the lock,
    // since the probe may wait.
    return ServerOf(name) == process || RefuseName(process, user);
}

bool ClientPipes::Subscribe(const std::string& name, DWORD process, const UserKey& user,
                            const std::set<std::string>& guids) {
    std::list<Client> dropped;  // dies after the lock is released
    const std::lock_guard lock(mutex_);
    auto client = std::ranges::find(clients_, name, &Client::name);
    if (client != clients_.end() && (client->owner != process || client->HasVanished())) {
        // One whose pipe has vanished starts afresh. MayUse has let a new owner in, but the owner may have shown since
        // that it serves the pipe.
        if (client->Serves() && !client->HasEnded()) return RefuseName(process, user);
        dropped.splice(dropped.end(), clients_, client);
        client = clients_.end();
    }
    if (client == clients_.end()) {
        DropEnded(dropped);
        const auto owned = std::ranges::count(clients_, process, &Client::owner);
        if (std::cmp_greater_equal(owned, kMostNamesPerProcess) || !HasRoom(name, user)) {
            LOG_REFUSAL_FOR(LogAskerOf(process, user), L"Refused another client of process " << process);
            return false;
        }
        client = clients_.emplace(clients_.end(), name, process, user, longRoom_, processes_);
    } else {
        client->Recheck();
    }
    if (client->guids.size() < kMostGuids) client->guids.insert(guids.begin(), guids.end());
    return true;
}

bool ClientPipes::HasRoom(const std::string& name, const UserKey& user) {
    if (name == kInterfaceName) return true;
    ShareLimit<UserKey> places({.ofOne = kMostClientsOfAUser, .inAll = kMostClients - 1});
    for (const Client& client : clients_) {
        if (client.name != kInterfaceName) places.TryTake(client.user);
    }
    if (places.TryTake(user)) return true;
    for (Client& client : clients_) {
        if (client.name != kInterfaceName) client.Watch();
    }
    return false;
}

void ClientPipes::DropEnded(std::list<Client>& dropped) {
    for (auto client = clients_.begin(); client != clients_.end();) {
        const auto next = std::next(client);
        if (client->HasEnded()) dropped.splice(dropped.end(), clients_, client);
        client = next;
    }
}

void ClientPipes::Forget(const std::string& name) {
    std::list<Client> forgotten;
    const std::lock_guard lock(mutex_);
    const auto client = std::ranges::find(clients_, name, &Client::name);
    if (client != clients_.end()) forgotten.splice(forgotten.end(), clients_, client);
}

uint32_t ClientPipes::ReplyTo(const std::string& guid, const std::string& name) {
    const std::lock_guard lock(mutex_);
    const auto client = std::ranges::find(clients_, name, &Client::name);
    if (client == clients_.end()) return routing_.NoOne();
    return routing_.Asks(guid, name, client->user,
                         [this](const auto& other, const auto& user) { return IsThere(other, user); });
}

uint32_t ClientPipes::OriginOf(const std::string& name, const UserKey& user) {
    const std::lock_guard lock(mutex_);
    return routing_.OriginOf(name, user,
                             [this](const auto& other, const auto& known) { return IsThere(other, known); });
}

bool ClientPipes::IsThere(const std::string& name, const UserKey& user) const {
    return std::ranges::any_of(clients_,
                               [&](const Client& client) { return client.name == name && client.user == user; });
}

void ClientPipes::Broadcast(const std::string& guid, const std::string& text, uint32_t origin) {
    const std::string message = Envelope(guid, text);
    std::list<Client> dropped;
    const std::lock_guard lock(mutex_);
    const ULONGLONG now = GetTickCount64();
    const auto offer = [&](std::list<Client>::iterator client) {
        if (client->WasSeenEnded()) {
            dropped.splice(dropped.end(), clients_, client);
        } else if (routing_.Receives({client->name, client->user, client->guids}, guid, origin, now)) {
            SendOrDrop(client, guid, message, dropped);
        }
    };
    // The asker's copy first: where its user's room cannot hold a long reply for each of the user's clients, the
    // one that asked still gets it.
    const auto asker = std::ranges::find_if(clients_, [&](const Client& client) {
        return origin != kNoOrigin && routing_.IsOf(origin, client.name, client.user);
    });
    if (asker != clients_.end()) offer(asker);
    for (auto client = clients_.begin(); client != clients_.end();) {
        const auto next = std::next(client);
        if (client != asker) offer(client);
        client = next;
    }
}

void ClientPipes::SendFor(uint32_t origin, const std::string& guid, const std::string& text) {
    std::list<Client> dropped;
    const std::lock_guard lock(mutex_);
    const auto client = std::ranges::find_if(
        clients_, [&](const Client& client) { return routing_.IsOf(origin, client.name, client.user); });
    if (client != clients_.end()) SendOrDrop(client, guid, Envelope(guid, text), dropped);
}

void ClientPipes::SendTo(const std::string& name, const std::string& guid, const std::string& text) {
    std::list<Client> dropped;
    const std::lock_guard lock(mutex_);
    const auto client = std::ranges::find(clients_, name, &Client::name);
    if (client != clients_.end()) SendOrDrop(client, guid, Envelope(guid, text), dropped);
}

void ClientPipes::SendOrDrop(std::list<Client>::iterator client, const std::string& guid, const std::string& message,
                             std::list<Client>& dropped) {
    if (!client->Send(guid, message)) dropped.splice(dropped.end(), clients_, client);
}

ClientPipes::Client::Pinned::Pinned(ClientProcesses& processes, const UserKey& user, DWORD owner)
    : processes(processes), user(user), owner(owner), held(processes.Pin(user, owner)) {}

ClientPipes::Client::Pinned::~Pinned() {
    if (held) processes.Unpin(user, owner);
}

ClientPipes::Client::Client(std::string name, DWORD owner, UserKey user, LongRoom& longRoom, ClientProcesses& processes)
    : name(std::move(name)),
      owner(owner),
      user(std::move(user)),
      pinned_(processes, this->user, owner),
      waiting_(longRoom, this->user) {
    sender_.Post([this] { AwaitServer(); });
}

ClientPipes::Client::~Client() {
    ended_ = true;  // what still waits for it is not tried
    stop_.Set();
}

// Windows tells the table of the owner's end: a look at the table is no look at the process.
bool ClientPipes::Client::WasSeenEnded() {
    if (!ended_ && (!pinned_.held || pinned_.processes.HasEnded(pinned_.user, owner))) ended_ = true;
    return ended_ || serving_ == kUnserved || serving_ == kVanished;
}

bool ClientPipes::Client::HasEnded() {
    if (!WasSeenEnded() && pinned_.processes.HasEnded(pinned_.user, owner, /*look*/ true)) ended_ = true;
    return WasSeenEnded();
}

void ClientPipes::Client::AwaitServer() {
    const ULONGLONG end = GetTickCount64() + kUnservedMs;
    for (;;) {
        const DWORD server = ServerOf(name);
        checked_ = GetTickCount64();
        if (server == owner) {
            serving_ = kServes;
            return;
        }
        if (server != 0 || checked_ >= end) {
            serving_ = kUnserved;
            LOG_REFUSAL_FOR(LogAskerOf(owner, user),
                            L"Dropping the client " << name << L", whose pipe its process does not serve");
            return;
        }
        if (WaitForSingleObject(stop_.get(), kWatchMs) != WAIT_TIMEOUT) return;
    }
}

// Once in a while only: the probe costs whoever serves the pipe.
void ClientPipes::Client::Recheck() {
    if (serving_ != kUnserved || GetTickCount64() - checked_ < kUnservedMs) return;
    checked_ = GetTickCount64();
    sender_.Post([this] {
        if (ServerOf(name) == owner) serving_ = kServes;
    });
}

void ClientPipes::Client::Watch() {
    if (!watching_.exchange(true)) sender_.Post([this] { AwaitInstance(); });
}

// Without connecting, which would cost the client. The interface makes a new instance of its pipe for each connection,
// and has none for a moment between two: only a pipe that has none whenever it is looked at has gone.
void ClientPipes::Client::AwaitInstance() {
    const ScopeExit watched([&] { watching_ = false; });
    const std::string path = kPipePrefix + name;
    for (const ULONGLONG end = GetTickCount64() + kUnservedMs; !HasEnded() && !IsPipeServed(path);) {
        if (GetTickCount64() >= end) {
            serving_ = kVanished;
            LOG_REFUSAL_FOR(LogAskerOf(owner, user), L"Dropping the client " << name << L", whose pipe is gone");
            return;
        }
        if (WaitForSingleObject(stop_.get(), kWatchMs) != WAIT_TIMEOUT) return;
    }
}

// A message that may not wait, or that the client took the connection for and did not read, is never lost unsaid: the
// client hears of the first of each run.
bool ClientPipes::Client::Send(const std::string& guid, const std::string& message) {
    if (WasSeenEnded()) return false;
    if (const auto refused = waiting_.Admit(name, message.size())) {
        if (refused->first) sender_.Post([this, notice = DropNotice(guid, refused->limit)] { Deliver(notice); });
        return true;
    }
    // Copied only once it may wait: a long reply for many clients costs nothing for those that have no room.
    sender_.Post([this, guid, message] {
        Delivery delivery = Delivery::kNotReached;
        {
            const ScopeExit left([&] { waiting_.Left(message.size(), delivery == Delivery::kTaken); });
            delivery = Deliver(message);
        }
        if (delivery == Delivery::kUnread && waiting_.Unread()) Deliver(DropNotice(guid, WaitingLimit::kUnreadLimit));
    });
    return true;
}

ClientPipes::Client::Delivery ClientPipes::Client::Deliver(const std::string& message) {
    if (WasSeenEnded()) return Delivery::kNotReached;
    const Handle pipe = Connect();
    const bool sent = pipe && io_.Write(pipe.get(), message);
    const DWORD error = sent ? ERROR_SUCCESS : GetLastError();
    // Its process has ended: what still waits for it is not tried, and the next message or registration drops it.
    if (!sent && HasEnded()) return Delivery::kNotReached;
    if (!sent && !gone_) LOG_REFUSAL_FOR(LogAskerOf(owner, user), L"Failed to reach " << name << L", err: " << error);
    gone_ = !sent;
    if (!sent && error == ERROR_FILE_NOT_FOUND) Watch();
    if (sent) return Delivery::kTaken;
    return pipe ? Delivery::kUnread : Delivery::kNotReached;
}

// The client takes one connection at a time, and its pipe is briefly absent between two. One that has gone gets a
// single try for each message, until it is back. A pipe that is there but busy has a client that is still at an
// earlier connection, or slow to take the next: the message waits for it, as what waits for a client that takes none
// may (WaitingLimit), until the client or its name has gone. A connection that lands on an instance that another
// process serves is closed unused, and the next may land on the owner's.
Handle ClientPipes::Client::Connect() {
    const std::string path = kPipePrefix + name;
    ULONGLONG end = GetTickCount64() + kConnectLimitMs;
    for (int tries = 0, foreign = 0;; ++tries) {
        Handle pipe = OpenClientEnd(name, GENERIC_WRITE, FILE_FLAG_OVERLAPPED);
        if (pipe) {
            ULONG server = 0;
            if (GetNamedPipeServerProcessId(pipe.get(), &server) && server == owner) return pipe;
            if (++foreign < kForeignTries) continue;
            LOG_REFUSAL_FOR(LogAskerOf(owner, user),
                            L"Not sending to " << name << L": another process serves its pipe");
            SetLastError(ERROR_ACCESS_DENIED);
            return {};
        }
        const DWORD error = GetLastError();
        if (error == ERROR_PIPE_BUSY) {
            WaitNamedPipeA(path.c_str(), kBusyWaitMs);
            if (WasSeenEnded() || stop_.IsSet()) return {};
            end = GetTickCount64() + kConnectLimitMs;
            continue;
        }
        SetLastError(error);
        if (error != ERROR_FILE_NOT_FOUND || gone_ || GetTickCount64() > end) return pipe;
        // A pipe that stays absent may have gone with its process, and then it does not come back.
        if (tries % kQuickTries == kQuickTries - 1 && HasEnded()) return {};
        if (WaitForSingleObject(stop_.get(), tries < kQuickTries ? 0 : 2) != WAIT_TIMEOUT) return {};
    }
}

}  // namespace ostrivan::standins
