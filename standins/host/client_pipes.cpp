#include "standins/host/client_pipes.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "common/json.h"
#include "common/log.h"
#include "common/owned.h"
#include "interfaces/feature/feature.h"

namespace ostrivan::standins {
namespace {

constexpr size_t kLongestName = 200;
constexpr size_t kMostGuids = 256;
constexpr ULONGLONG kConnectLimitMs = 5000;
constexpr DWORD kProbeLimitMs = 1000;
constexpr int kQuickTries = 20;

// Anonymous, so that whoever serves that pipe cannot act as the service.
Handle OpenClientEnd(const std::string& name, DWORD access, DWORD flags = 0) {
    const std::string path = kPipePrefix + name;
    return Handle(CreateFileA(path.c_str(), access, 0, nullptr, OPEN_EXISTING,
                              flags | SECURITY_SQOS_PRESENT | SECURITY_ANONYMOUS, nullptr));
}

// The process that serves the pipe of that name, or 0. It costs the server a connection without a message.
DWORD ServerOf(const std::string& name) {
    Handle pipe = OpenClientEnd(name, FILE_READ_ATTRIBUTES);
    if (!pipe && GetLastError() == ERROR_PIPE_BUSY && WaitNamedPipeA((kPipePrefix + name).c_str(), kProbeLimitMs))
        pipe = OpenClientEnd(name, FILE_READ_ATTRIBUTES);
    ULONG server = 0;
    return pipe && GetNamedPipeServerProcessId(pipe.get(), &server) ? server : 0;
}

std::string Envelope(const std::string& guid, const std::string& text) {
    Json::Value envelope;
    envelope["GUID"] = guid;
    envelope["msg"] = text;
    return WriteJson(envelope);
}

}  // namespace

bool ClientPipes::IsPlainName(const std::string& name) {
    const auto isPlain = [](unsigned char c) {
        return (c < 0x80 && std::isalnum(c)) || c == '_' || c == '-' || c == '.';
    };
    return !name.empty() && name.size() <= kLongestName && name.front() != '.' && name.back() != '.' &&
           std::ranges::all_of(name, isPlain);
}

bool ClientPipes::MayUse(const std::string& name, DWORD process) {
    {
        const std::lock_guard lock(mutex_);
        const auto client = std::ranges::find(clients_, name, &Client::name);
        if (client == clients_.end() || client->owner == process || client->HasEnded()) return true;
    }
    // Outside the lock, since the probe may wait.
    const bool serves = ServerOf(name) == process;
    if (!serves) LOG_ERROR(L"Process " << process << L" used a name that another process has");
    return serves;
}

bool ClientPipes::Subscribe(const std::string& name, DWORD process, const std::set<std::string>& guids) {
    std::list<Client> dropped;  // dies after the lock is released
    const std::lock_guard lock(mutex_);
    auto client = std::ranges::find(clients_, name, &Client::name);
    if (client != clients_.end() && client->owner != process) {
        // MayUse has let the new owner in.
        dropped.splice(dropped.end(), clients_, client);
        client = clients_.end();
    }
    if (client == clients_.end()) {
        const auto owned = std::ranges::count(clients_, process, &Client::owner);
        if (std::cmp_greater_equal(owned, kMostNamesPerProcess) || !MakeRoom(dropped)) {
            LOG_ERROR(L"Refused another client of process " << process);
            return false;
        }
        client = clients_.emplace(clients_.end(), name, process);
    }
    if (client->guids.size() < kMostGuids) client->guids.insert(guids.begin(), guids.end());
    return true;
}

bool ClientPipes::MakeRoom(std::list<Client>& dropped) {
    for (auto client = clients_.begin(); clients_.size() >= kMostClients && client != clients_.end();) {
        const auto next = std::next(client);
        if (client->HasEnded()) dropped.splice(dropped.end(), clients_, client);
        client = next;
    }
    return clients_.size() < kMostClients;
}

void ClientPipes::Forget(const std::string& name) {
    std::list<Client> forgotten;
    const std::lock_guard lock(mutex_);
    const auto client = std::ranges::find(clients_, name, &Client::name);
    if (client != clients_.end()) forgotten.splice(forgotten.end(), clients_, client);
}

void ClientPipes::ReplyTo(const std::string& guid, const std::string& name) {
    const std::lock_guard lock(mutex_);
    // Any text may be a GUID, so the oldest is forgotten to make room.
    if (!lastSenders_.contains(guid) && lastSenders_.size() == kMostGuids) lastSenders_.erase(lastSenders_.begin());
    lastSenders_[guid] = name;
}

void ClientPipes::Broadcast(const std::string& guid, const std::string& text) {
    const std::string message = Envelope(guid, text);
    const std::lock_guard lock(mutex_);
    const auto sender = lastSenders_.find(guid);
    for (Client& client : clients_) {
        const bool asked = sender != lastSenders_.end() && sender->second == client.name;
        if (guid == kServiceSenderId || client.guids.contains(guid) || asked) client.Send(message);
    }
}

void ClientPipes::SendTo(const std::string& name, const std::string& guid, const std::string& text) {
    const std::lock_guard lock(mutex_);
    const auto client = std::ranges::find(clients_, name, &Client::name);
    if (client != clients_.end()) client->Send(Envelope(guid, text));
}

ClientPipes::Client::Client(std::string name, DWORD owner)
    : name(std::move(name)),
      owner(owner),
      ownerProcess_(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, /*inherit*/ FALSE, owner)) {}

bool ClientPipes::Client::HasEnded() const {
    return ownerProcess_ && WaitForSingleObject(ownerProcess_.get(), 0) == WAIT_OBJECT_0;
}

bool ClientPipes::Client::IsTaking() const {
    const ULONGLONG taken = lastTaken_;
    return taken != 0 && GetTickCount64() - taken < kTakingMs;
}

void ClientPipes::Client::Send(std::string message) {
    if (waiting_ >= kMostWaiting && !IsTaking()) {
        if (!overflowing_.exchange(true)) LOG_ERROR(L"Dropping messages for " << name << L", which takes none");
        return;
    }
    ++waiting_;
    sender_.Post([this, message = std::move(message)] {
        const ScopeExit taken([this] { --waiting_; });
        const Handle pipe = Connect();
        ULONG server = 0;
        if (pipe && (!GetNamedPipeServerProcessId(pipe.get(), &server) || server != owner)) {
            LOG_ERROR(L"Not sending to " << name << L": another process serves its pipe");
            return;
        }
        const bool sent = pipe && io_.Write(pipe.get(), message);
        if (!sent && !gone_) LOG_ERROR(L"Failed to reach " << name << L", err: " << GetLastError());
        gone_ = !sent;
        if (sent) {
            lastTaken_ = GetTickCount64();
            overflowing_ = false;
        }
    });
}

// The client takes one connection at a time, and its pipe is briefly absent between two. One that has gone gets a
// single try for each message, until it is back.
Handle ClientPipes::Client::Connect() const {
    const ULONGLONG end = GetTickCount64() + kConnectLimitMs;
    for (int tries = 0;; ++tries) {
        Handle pipe = OpenClientEnd(name, GENERIC_WRITE, FILE_FLAG_OVERLAPPED);
        const bool mayCome = GetLastError() == ERROR_PIPE_BUSY || GetLastError() == ERROR_FILE_NOT_FOUND;
        if (pipe || !mayCome || gone_ || GetTickCount64() > end) return pipe;
        if (WaitForSingleObject(stop_.get(), tries < kQuickTries ? 0 : 2) != WAIT_TIMEOUT) return {};
    }
}

}  // namespace ostrivan::standins
