// The JavaScript side of the class: its method table, the methods' arguments, and the start of their workers.
#include "napi_modules/vostrel/trovane_e.h"

#include <stdexcept>
#include <vector>

#include "napi_modules/host/guard_call.h"
#include "napi_modules/vostrel/ui_log.h"

namespace ostrivan {
namespace {

// The word for a level of logOstUI; null for the debugging level, which is not written.
const char* LevelWord(uint32_t level) {
    constexpr const char* kWords[] = {kUiCritical, kUiError, kUiInfo, nullptr};
    return level < std::size(kWords) ? kWords[level] : kUiVerbose;
}

Napi::Object Init(Napi::Env env, Napi::Object exports) {
    const Napi::Function constructor = TrovaneE::Define(env);
    // Kept with the environment: a reference must not be touched from another one, such as a worker's.
    env.SetInstanceData(new Napi::FunctionReference(Napi::Persistent(constructor)));
    exports.Set("TrovaneE", constructor);
    return exports;
}

}  // namespace

NODE_API_MODULE(vostrel, Init)

template <bool (TrovaneE::*Method)(const Napi::CallbackInfo&)>
Napi::Value TrovaneE::Guarded(Info info) {
    return GuardCall(info.Env(), [&] { return (this->*Method)(info); });
}

Napi::Function TrovaneE::Define(Napi::Env env) {
    std::vector<PropertyDescriptor> methods;
    const auto add = [&](const char* name, InstanceMethodCallback method, const Command* row = nullptr) {
        methods.push_back(InstanceMethod(name, method, napi_default, const_cast<Command*>(row)));
    };
    const auto addCommands = [&](std::span<const Command> commands) {
        for (const Command& command : commands)
            add(command.method, &TrovaneE::Guarded<&TrovaneE::SendCommand>, &command);
    };

    add("startTrovaneMessageServer", &TrovaneE::Guarded<&TrovaneE::StartTrovaneMessageServer>);
    add("stopTrovaneMessageServer", &TrovaneE::Guarded<&TrovaneE::StopTrovaneMessageServer>);
    addCommands(GeneralCommands());
    add("startSVCService", &TrovaneE::Guarded<&TrovaneE::StartSVCService>);
    add("checkIsServiceRunning", &TrovaneE::Guarded<&TrovaneE::CheckIsServiceRunning>);
    add("forceKillService", &TrovaneE::Guarded<&TrovaneE::ForceKillService>);
    addCommands(UsageAndBlockingCommands());
    add("getOstrivanTaskStatus", &TrovaneE::Guarded<&TrovaneE::GetOstrivanTaskStatus>);
    add("logOstUI", &TrovaneE::Guarded<&TrovaneE::LogOstUI>);
    add("pingDevice", &TrovaneE::Guarded<&TrovaneE::PingDevice>);
    add("pingDeviceWithPath", &TrovaneE::Guarded<&TrovaneE::PingDeviceWithPath>);
    add("checkNamedPipeExist", &TrovaneE::Guarded<&TrovaneE::CheckNamedPipeExist>);
    return DefineClass(env, "TrovaneE", methods);
}

TrovaneE::TrovaneE(Info info) : ObjectWrap(info) {
    UI_LOG(kUiInfo, "TrovaneE Initilized");
}

bool TrovaneE::StartTrovaneMessageServer(Info info) {
    if (server_ && !server_->serverEnd.IsSet()) throw std::logic_error("The message server is already running");

    clientName_ = info[0].As<Napi::String>();
    const auto server = std::make_shared<MessageServer>(clientName_);
    const auto serve = [server](const TsfnContext& context) { _TrovaneEServerThread(context, *server); };
    const auto stop = [server] { _StopTrovaneEServerThread(*server); };
    TsfnContext::Start(info, {info[1], "TSFN_START_UI_MSG_SERVICE", serve, stop});
    server_ = server;
    UI_LOG(kUiInfo, "StartTrovaneMessageServer called.");
    return true;
}

bool TrovaneE::StopTrovaneMessageServer(Info info) {
    const auto stop = [server = server_](const TsfnContext& context) {
        if (server) _StopTrovaneEServerThread(*server);
        context.Deliver();
    };
    TsfnContext::Start(info, {info[0], "TSFN_STOP_UI_MSG_SERVICE", stop});
    UI_LOG(kUiInfo, "StopTrovaneMessageServer called");
    if (server_) server_->serverEnd.Wait();
    return true;
}

bool TrovaneE::SendCommand(Info info) {
    const auto& command = *static_cast<const Command*>(info.Data());
    Request request = BuildRequest(command, clientName_, info);
    if (request.refused) return false;

    const std::string callMessage = request.callMessage;
    auto send = [&command, request = std::move(request)](const TsfnContext& context) {
        context.Deliver(SendToService(command, request));
    };
    TsfnContext::Start(info, {info[command.arguments.count], command.resourceName, std::move(send)});
    if (!callMessage.empty()) UI_LOG_AS(command.name, kUiInfo, callMessage);
    return true;
}

bool TrovaneE::StartSVCService(Info info) {
    TsfnContext::Start(info, {info[0], "TSFN_START_SVC_SERVICE", _StartSVCService});
    return true;
}

bool TrovaneE::CheckIsServiceRunning(Info info) {
    const auto check = [](const TsfnContext& context) { _CheckIsServiceRunning(&context); };
    TsfnContext::Start(info, {info[0], "TSFN_CHECK_SERVICE_RUNNING", check});
    return true;
}

bool TrovaneE::ForceKillService(Info) {
    KillService();
    return true;
}

bool TrovaneE::GetOstrivanTaskStatus(Info) {
    return CheckOstrivanTaskStatus();
}

bool TrovaneE::LogOstUI(Info info) {
    const char* const level = LevelWord(info[0].As<Napi::Number>().Uint32Value());
    if (!level) return true;
    const std::string message = info[3].As<Napi::String>();
    const uint32_t line = info[2].As<Napi::Number>().Uint32Value();
    const std::string function = info[1].As<Napi::String>();
    UiLog::Instance().Write(level, function, static_cast<int>(line), message.c_str());
    return true;
}

bool TrovaneE::PingDevice(Info info) {
    return _PingDevice(info[0].As<Napi::Number>().Uint32Value());
}

bool TrovaneE::PingDeviceWithPath(Info info) {
    return _PingDeviceWithPath(info[0].As<Napi::String>());
}

bool TrovaneE::CheckNamedPipeExist(Info info) {
    return _CheckNamedPipeExist(info[0].As<Napi::String>());
}

}  // namespace ostrivan
