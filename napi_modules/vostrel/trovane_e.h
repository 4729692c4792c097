// The JavaScript class "TrovaneE": the user interface's bridge to the service. docs/ADDONS.md lists its methods.
//
// An object is touched on the JavaScript thread only. What runs on other threads is static, and works on copies.
#pragma once

#include <future>
#include <memory>
#include <string>

#include <napi.h>

#include "common/handle.h"
#include "napi_modules/vostrel/commands.h"
#include "napi_modules/vostrel/message_server.h"
#include "napi_modules/vostrel/tsfn_context.h"

namespace ostrivan {

// The end of a pipe whose process is asked about: the server of the service's pipe, the client of the interface's.
enum class PipePeer { kServer, kClient };

class TrovaneE : public Napi::ObjectWrap<TrovaneE> {
public:
    static Napi::Function Define(Napi::Env env);

    explicit TrovaneE(const Napi::CallbackInfo& info);

private:
    using Info = const Napi::CallbackInfo&;

    template <bool (TrovaneE::*Method)(Info)>
    Napi::Value Guarded(Info info);

    // The JavaScript methods. SendCommand serves all service commands, and finds its row in the call's data.
    bool StartTrovaneMessageServer(Info info);
    bool StopTrovaneMessageServer(Info info);
    bool SendCommand(Info info);
    bool StartSVCService(Info info);
    bool CheckIsServiceRunning(Info info);
    bool ForceKillService(Info info);
    bool GetOstrivanTaskStatus(Info info);
    bool LogOstUI(Info info);
    bool PingDevice(Info info);
    bool PingDeviceWithPath(Info info);
    bool CheckNamedPipeExist(Info info);

    // pipe_client.cpp. One connection, one request and one reply; after a failure the thread's last error says why.
    static bool _SendDataToServer(const std::string& serverName, const std::string& request, std::string& reply);
    static Handle ConnectToServer(const std::string& serverName);
    static std::string SendToService(const Command& command, const Request& request);

    // message_server.cpp
    static void _TrovaneEServerThread(const TsfnContext& context, MessageServer& server);
    // Whether the client of a connection is the service; another's is logged.
    static bool IsFromTheService(HANDLE pipe);
    // A job: reads one connection's message, and delivers it once `before` is ready.
    static void _ProcessServerResponce(const TsfnContext& context, const MessageServer& server, Handle pipe,
                                       const std::shared_future<void>& before);
    static void _StopTrovaneEServerThread(MessageServer& server);

    // service_control.cpp
    static void _StartSVCService(const TsfnContext& context);
    // Without a context it only answers, and logs nothing but failures.
    static bool _CheckIsServiceRunning(const TsfnContext* context);
    static void KillService();
    // Empty when the process at that end of a pipe is the service; else why it is not. `process` is that process, or 0
    // when it cannot be told.
    static std::string WhyNotTheService(HANDLE pipe, PipePeer peer, ULONG& process);
    static bool CheckOstrivanTaskStatus();

    // checks.cpp: whether something can be opened at this moment.
    static bool _PingDevice(uint32_t index);
    static bool _PingDeviceWithPath(const std::string& path);
    static bool _CheckNamedPipeExist(const std::string& name);

    std::string clientName_ = "OstUI";
    std::shared_ptr<MessageServer> server_;  // the one started last, if any
};

}  // namespace ostrivan
