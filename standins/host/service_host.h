#pragma once

#include <atomic>
#include <optional>

#include "common/access_list.h"
#include "common/json.h"
#include "common/library.h"
#include "common/owned.h"
#include "interfaces/service/ui_manager.h"
#include "standins/host/client_pipes.h"
#include "standins/host/device_watcher.h"
#include "standins/host/known_users.h"
#include "standins/host/request_pipe.h"

namespace ostrivan::standins {

// The stand-in for the service host: loads the UI manager and carries messages between it and the pipes.
class ServiceHost final : private IUIHost {
public:
    // The pipe is served on return, while the start-up goes on. Throws when the UI manager or the pipe is not to be
    // had. Without `userOf`, a client's user is its process's (KnownProcessUsers).
    explicit ServiceHost(UserOf userOf = {});
    ~ServiceHost() { Stop(); }

    // Waits for the start-up; true when it succeeded.
    bool AwaitStartUp() const;
    void Stop(bool uninstall = false);

    // For the events that a real host gets from Windows. Not after Stop.
    IUIManager& Manager() const { return *manager_; }

private:
    void OnInitDone(int result) override;
    void OnMessage(const char* guid, const char* text) override { clients_.Broadcast(guid, text, kNoOrigin); }
    void OnReply(const char* client, const char* command, const char* reply) override;
    void OnMessageFor(const char* guid, const char* text, uint32_t origin) override {
        clients_.Broadcast(guid, text, origin);
    }
    void OnReplyFor(const char* command, const char* reply, uint32_t origin) override;

    // A client is the name in "from" and the process that sent it, with that process's user.
    struct Client {
        std::string name;
        DWORD process;
        const UserKey& user;
    };

    std::string Answer(const std::string& text, const RequestPipe::Caller& caller);
    std::string Register(const std::string& command, const Client& client, const Json::Value& parameters);
    std::string Push(const Client& client, const Json::Value& parameters);
    std::string Forward(const Client& client, const std::string& command, const std::string& text);

    Event startedUp_;
    std::atomic<int> startUpResult_ = 0;
    // The one table of client processes: of whom each process is, and the owners of the clients' names.
    ClientProcesses processes_;
    UserOf userOf_;
    ClientPipes clients_{processes_};
    Library library_{kUiManagerLibrary};
    Owned<IUIManager> manager_;
    std::map<std::string, IUIManager::RequestHandlerAs> handlers_;
    std::optional<DeviceWatcher> devices_;
    std::optional<RequestPipe> requests_;
};

}  // namespace ostrivan::standins
