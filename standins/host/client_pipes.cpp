#include "standins/host/client_pipes.h"

#include <algorithm>
#include <cctype>

#include "common/json.h"
#include "common/log.h"
#include "interfaces/feature/feature.h"

namespace ostrivan::standins {
namespace {

constexpr size_t kLongestName = 200;
constexpr size_t kMostClients = 32;
constexpr size_t kMostGuids = 256;
constexpr ULONGLONG kConnectLimitMs = 5000;
constexpr int kQuickTries = 20;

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
    return !name.empty() && name.size() <= kLongestName && name.back() != '.' && std::ranges::all_of(name, isPlain);
}

void ClientPipes::Subscribe(const std::string& name, const std::set<std::string>& guids) {
    std::list<Client> evicted;  // dies after the lock is released
    const std::lock_guard lock(mutex_);
    auto client = std::ranges::find(clients_, name, &Client::name);
    if (client == clients_.end()) {
        if (clients_.size() == kMostClients) evicted.splice(evicted.end(), clients_, clients_.begin());
        client = clients_.emplace(clients_.end(), name);
    }
    if (client->guids.size() < kMostGuids) client->guids.insert(guids.begin(), guids.end());
}

void ClientPipes::Forget(const std::string& name) {
    std::list<Client> forgotten;
    const std::lock_guard lock(mutex_);
    const auto client = std::ranges::find(clients_, name, &Client::name);
    if (client != clients_.end()) forgotten.splice(forgotten.end(), clients_, client);
}

void ClientPipes::Broadcast(const std::string& guid, const std::string& text) {
    const std::string message = Envelope(guid, text);
    const std::lock_guard lock(mutex_);
    for (Client& client : clients_) {
        if (guid == kServiceSenderId || client.guids.contains(guid)) client.Send(message);
    }
}

void ClientPipes::SendTo(const std::string& name, const std::string& guid, const std::string& text) {
    const std::lock_guard lock(mutex_);
    const auto client = std::ranges::find(clients_, name, &Client::name);
    if (client != clients_.end()) client->Send(Envelope(guid, text));
}

void ClientPipes::Client::Send(std::string message) {
    sender_.Post([this, message = std::move(message)] {
        const Handle pipe = Connect();
        const bool sent = pipe && io_.Write(pipe.get(), message);
        if (!sent && !gone_) LOG_ERROR(L"Failed to reach " << name << L", err: " << GetLastError());
        gone_ = !sent;
    });
}

// The client takes one connection at a time, and its pipe is briefly absent between two. One that has gone gets a
// single try for each message, until it is back.
Handle ClientPipes::Client::Connect() const {
    const std::string path = kPipePrefix + name;
    const ULONGLONG end = GetTickCount64() + kConnectLimitMs;
    for (int tries = 0;; ++tries) {
        // Anonymous, so that whoever serves that pipe cannot act as the service.
        Handle pipe(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_ANONYMOUS, nullptr));
        const bool mayCome = GetLastError() == ERROR_PIPE_BUSY || GetLastError() == ERROR_FILE_NOT_FOUND;
        if (pipe || !mayCome || gone_ || GetTickCount64() > end) return pipe;
        if (WaitForSingleObject(stop_.get(), tries < kQuickTries ? 0 : 2) != WAIT_TIMEOUT) return {};
    }
}

}  // namespace ostrivan::standins
