#include "standins/host/service_host.h"

#include <algorithm>
#include <stdexcept>

#include "common/factory.h"
#include "common/log.h"
#include "interfaces/addressing.h"
#include "interfaces/result.h"
#include "standins/host/process_user.h"

namespace ostrivan::standins {
namespace {

constexpr char kAcknowledged[] = "";

// The request itself stays out of the log: it may carry a password. A client may send as many as it likes, so its
// user's refusals are counted, not each written.
template <class Asker>
std::string Refuse(const Asker& asker, const char* reason) {
    LOG_REFUSAL_FOR(LogAskerOf(asker.process, asker.user), L"Refused a request: " << reason);
    Json::Value reply;
    reply["error"] = reason;
    return WriteJson(reply);
}

// A reply that does not come with its request's connection, for the client's own pipe.
std::string LateReply(const std::string& command, const std::string& reply) {
    Json::Value late;
    late["cmd"] = command;
    late["reply"] = ParseJson(reply).value_or(Json::nullValue);
    return WriteJson(late);
}

bool IsClientName(const Json::Value& name) {
    return name.isString() && ClientPipes::IsPlainName(name.asString());
}

// A text that passes a C string boundary whole.
bool IsText(const Json::Value& value) {
    return value.isString() && value.asString().find('\0') == std::string::npos;
}

}  // namespace

ServiceHost::ServiceHost(UserOf userOf) : userOf_(userOf ? std::move(userOf) : KnownProcessUsers(processes_)) {
    manager_ = CreateFrom<decltype(CreateNew_UI_Manager)>(library_, "CreateNew_UI_Manager");
    if (!manager_) throw std::runtime_error("cannot load the UI manager, error " + std::to_string(GetLastError()));
    manager_->SetCallbacks(this);
    handlers_ = manager_->GetRequestHandlersAs();

    requests_.emplace(
        [this](const std::string& text, const RequestPipe::Caller& caller) { return Answer(text, caller); }, userOf_);
    devices_.emplace(
        [this](const std::string& path, bool arrived) { manager_->NotifyDeviceChange(path.c_str(), arrived); });
    if (manager_->Initialize(/*commOption=*/0) != kSuccess) throw std::runtime_error("cannot start the UI manager");
}

bool ServiceHost::AwaitStartUp() const {
    WaitForSingleObject(startedUp_.get(), INFINITE);
    return startUpResult_ == kSuccess;
}

void ServiceHost::Stop(bool uninstall) {
    requests_.reset();
    devices_.reset();
    handlers_.clear();
    if (manager_) manager_->PrepareExit(uninstall);
    manager_.reset();
}

void ServiceHost::OnInitDone(int result) {
    startUpResult_ = result;
    startedUp_.Set();
}

void ServiceHost::OnReply(const char* client, const char* command, const char* reply) {
    clients_.SendTo(client, kServiceSenderId, LateReply(command, reply));
}

void ServiceHost::OnReplyFor(const char* command, const char* reply, uint32_t origin) {
    clients_.SendFor(origin, kServiceSenderId, LateReply(command, reply));
}

std::string ServiceHost::Answer(const std::string& text, const RequestPipe::Caller& caller) {
    if (text.size() > RequestPipe::kLongestRequest) return Refuse(caller, "too long");
    const Json::Value request = ParseStrictJson(text).value_or(Json::nullValue);
    if (!request.isObject() || !request["cmd"].isString()) return Refuse(caller, "not a request");
    if (!IsClientName(request["from"])) return Refuse(caller, "bad client name");

    const std::string command = request["cmd"].asString();
    const Client client{request["from"].asString(), caller.process, caller.user};
    if (!clients_.MayUse(client.name, client.process, client.user)) return Refuse(client, "bad client name");
    if (command == "featCMD") return Push(client, request["params"]);
    if (command == "registerName" || command == "unregisterName" || command == "registerFeatCB")
        return Register(command, client, request["params"]);
    return Forward(client, command, text);
}

// A client registers and unregisters itself only.
std::string ServiceHost::Register(const std::string& command, const Client& client, const Json::Value& parameters) {
    if (!parameters.isObject()) return Refuse(client, "bad parameter");
    std::set<std::string> guids;
    if (command == "registerFeatCB") {
        const Json::Value& list = parameters["featMsgCallbacks"];
        if (!list.isArray() || !std::all_of(list.begin(), list.end(), IsText)) return Refuse(client, "bad parameter");
        for (const Json::Value& guid : list) guids.insert(guid.asString());
    }
    if (parameters["uiMsgServerName"] != client.name) return Refuse(client, "bad client name");

    if (command == "unregisterName") {
        clients_.Forget(client.name);
    } else if (!clients_.Subscribe(client.name, client.process, client.user, guids)) {
        return Refuse(client, "busy");
    }
    return kAcknowledged;
}

std::string ServiceHost::Push(const Client& client, const Json::Value& parameters) {
    if (!parameters.isObject() || !IsText(parameters["GUID"]) || !IsText(parameters["msg"]))
        return Refuse(client, "bad parameter");
    // Whoever asks gets the reply, also when the request has overtaken the registration.
    const std::string guid = parameters["GUID"].asString();
    if (!clients_.Subscribe(client.name, client.process, client.user, {})) return Refuse(client, "busy");
    const uint32_t origin = clients_.ReplyTo(guid, client.name);
    if (!manager_->PushMessageAs(guid.c_str(), parameters["msg"].asCString(), client.process, origin, &client.user))
        return Refuse(client, "busy");
    return kAcknowledged;
}

std::string ServiceHost::Forward(const Client& client, const std::string& command, const std::string& text) {
    const auto handler = handlers_.find(command);
    if (handler == handlers_.end()) return Refuse(client, "unknown command");
    std::string reply = handler->second(text.c_str(), clients_.OriginOf(client.name, client.user), &client.user);
    if (reply.size() <= kLongestServiceReply) return reply;

    if (!clients_.Subscribe(client.name, client.process, client.user, {})) return Refuse(client, "busy");
    clients_.SendTo(client.name, kServiceSenderId, LateReply(command, reply));
    return "{\"pushed\":true}\n";
}

}  // namespace ostrivan::standins
