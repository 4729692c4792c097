// The UI manager (Trovane.dll): all that the service host sees of the system. docs/PROTOCOL.md lists the requests.
//
// The host owns the manager: SetCallbacks, GetRequestHandlers, Initialize; then requests and events from any thread,
// also before the start-up is done; and when it has stopped making those, PrepareExit and Release.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "interfaces/abi.h"
#include "interfaces/user_key.h"

namespace ostrivan {

// Called on the manager's threads, until PrepareExit returns. None may block.
struct IUIHost {
    // The first scan is over and the features are loaded, or the start-up has failed.
    virtual void OnInitDone(int result) = 0;
    // For the user interface: from a feature, or under kServiceSenderId from the service itself. Of no client's
    // request: the service's own messages, and what a feature sends of its own accord, for the service's requests, or
    // for a request that came without an origin.
    virtual void OnMessage(const char* guid, const char* text) = 0;
    // The reply to a request that was acknowledged before its outcome was known, for the client that asked alone:
    // `client` is the request's "from", `command` its "cmd", `reply` a JSON text such as {"error":"failed"}.
    virtual void OnReply(const char* client, const char* command, const char* reply) = 0;
    // OnMessage for the request that came with `origin` (IUIManager::PushMessageFor): what a feature sends for it, also
    // later and from its own threads, and what comes of what it asks the service or another feature for it. Only a host
    // that gives origins gets this.
    virtual void OnMessageFor(const char* guid, const char* text, uint32_t origin) = 0;
    // OnReply for a request that came through a handler of GetRequestHandlersFor with `origin`: for that client alone.
    virtual void OnReplyFor(const char* command, const char* reply, uint32_t origin) = 0;

protected:
    ~IUIHost() = default;
};

struct IUIManager {
    // Takes a request's JSON text and gives the reply, empty for a mere acknowledgement. Returns at once, never throws.
    using RequestHandler = std::function<std::string(const char* request)>;

    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual void Release() = 0;

    virtual void SetCallbacks(IUIHost* host) = 0;
    // By the requests' "cmd". They are valid until Release. The map cannot be shared with the other compiler: this slot
    // keeps g++'s order, and the host must be built with this system's compiler and runtime.
    virtual std::map<std::string, RequestHandler> GetRequestHandlers() = 0;
    // Starts the start-up and returns. `commOption` is for the transport to the update server.
    virtual int Initialize(int commOption) = 0;

    // A request for a feature. During the start-up it waits its turn. False, with nothing queued, while the asker's
    // user, or all users, have as many requests waiting for that GUID as they may (kMostWaitingRequestsOfAUser,
    // kMostWaitingRequests); during the start-up, GUIDs that name no feature share those bounds.
    virtual bool PushMessage(const char* featureGuid, const char* json) = 0;

    // What Windows tells the host. The path is a disk's device interface path.
    virtual void NotifyDeviceChange(const char* devicePath, bool arrived) = 0;
    virtual void SetSystemTimeChangedEvent() = 0;
    // The computer has woken up.
    virtual void NotifyFIT() = 0;

    // Waits for a scan or an update under way, drops those not begun, and unloads the features.
    virtual void PrepareExit(bool uninstall) = 0;

    // PushMessage for a request that the host read from a client process, whose Windows session is then the feature's
    // to know: a feature that acts for the user, as by writing a file that the user named, acts as that session's user.
    // Through PushMessage, the service cannot tell who asked.
    virtual bool PushMessageFrom(const char* featureGuid, const char* json, uint32_t clientProcess) = 0;
    // PushMessageFrom with the host's own number for who asked, not kNoOrigin, which comes back with what is sent for
    // the request (IUIHost::OnMessageFor).
    virtual bool PushMessageFor(const char* featureGuid, const char* json, uint32_t clientProcess, uint32_t origin) = 0;
    // GetRequestHandlers for a host that gives origins: each handler also takes the host's number for the client that
    // sent the request, as PushMessageFor does, and a reply that comes after the acknowledgement goes to
    // IUIHost::OnReplyFor with it. The same g++ type as GetRequestHandlers.
    using RequestHandlerFor = std::function<std::string(const char* request, uint32_t origin)>;
    virtual std::map<std::string, RequestHandlerFor> GetRequestHandlersFor() = 0;

    // PushMessageFor with the user who asked, as the host knows it: the SID of the client process's token, in its
    // binary form (UserKey::Of), as the host keeps it. What the service keeps for a user, such as a feature's last
    // reply, is kept by it. Through the slots above, the service knows no user of the request; a null `user`, or one
    // that is no user, is the same. The key lives for the call.
    virtual bool PushMessageAs(const char* featureGuid, const char* json, uint32_t clientProcess, uint32_t origin,
                               const UserKey* user) = 0;
    // GetRequestHandlersFor whose handlers also take that user. The same g++ type as GetRequestHandlers.
    using RequestHandlerAs = std::function<std::string(const char* request, uint32_t origin, const UserKey* user)>;
    virtual std::map<std::string, RequestHandlerAs> GetRequestHandlersAs() = 0;

protected:
    ~IUIManager() = default;
};

inline constexpr wchar_t kUiManagerLibrary[] = L"Trovane.dll";

// Null when the manager could not be made.
extern "C" IUIManager* CreateNew_UI_Manager();

}  // namespace ostrivan
