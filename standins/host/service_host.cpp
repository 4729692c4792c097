#include "standins/host/service_host.h"

#include <algorithm>
#include <stdexcept>

#include "common/factory.h"
#include "common/log.h"
#include "interfaces/feature/feature.h"
#include "interfaces/result.h"

namespace ostrivan::standins {
namespace {

constexpr char kAcknowledged[] = "";

// The request itself stays out of the log: it may carry a password.
std::string Refuse(const char* reason) {
    LOG_ERROR(L"Refused a request: " << reason);
    Json::Value reply;
    reply["error"] = reason;
    return WriteJson(reply);
}

bool IsClientName(const Json::Value& name) {
    return name.isString() && ClientPipes::IsPlainName(name.asString());
}

}  // namespace

ServiceHost::ServiceHost() {
    manager_ = CreateFrom<decltype(CreateNew_UI_Manager)>(library_, "CreateNew_UI_Manager");
    if (!manager_) throw std::runtime_error("cannot load the UI manager, error " + std::to_string(GetLastError()));
    manager_->SetCallbacks(this);
    handlers_ = manager_->GetRequestHandlers();

    requests_.emplace([this](const std::string& text) { return Answer(text); });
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

std::string ServiceHost::Answer(const std::string& text) {
    if (text.size() > RequestPipe::kLongestRequest) return Refuse("too long");
    const Json::Value request = ParseJson(text).value_or(Json::nullValue);
    if (!request.isObject() || !request["cmd"].isString()) return Refuse("not a request");
    if (!IsClientName(request["from"])) return Refuse("bad client name");

    const std::string command = request["cmd"].asString();
    const std::string client = request["from"].asString();
    if (command == "featCMD") return Push(client, request["params"]);
    if (command == "registerName" || command == "unregisterName" || command == "registerFeatCB")
        return Register(command, request["params"]);
    return Forward(client, command, text);
}

std::string ServiceHost::Register(const std::string& command, const Json::Value& parameters) {
    if (!parameters.isObject()) return Refuse("bad parameter");
    if (!IsClientName(parameters["uiMsgServerName"])) return Refuse("bad client name");
    const std::string name = parameters["uiMsgServerName"].asString();

    std::set<std::string> guids;
    if (command == "registerFeatCB") {
        const Json::Value& list = parameters["featMsgCallbacks"];
        if (!list.isArray() || !std::all_of(list.begin(), list.end(), std::mem_fn(&Json::Value::isString)))
            return Refuse("bad parameter");
        for (const Json::Value& guid : list) guids.insert(guid.asString());
    }
    if (command == "unregisterName") {
        clients_.Forget(name);
    } else {
        clients_.Subscribe(name, guids);
    }
    return kAcknowledged;
}

std::string ServiceHost::Push(const std::string& client, const Json::Value& parameters) {
    if (!parameters.isObject() || !parameters["GUID"].isString() || !parameters["msg"].isString())
        return Refuse("bad parameter");
    // Whoever asks gets the reply, also when the request has overtaken the registration.
    clients_.Subscribe(client, {parameters["GUID"].asString()});
    manager_->PushMessage(parameters["GUID"].asCString(), parameters["msg"].asCString());
    return kAcknowledged;
}

std::string ServiceHost::Forward(const std::string& client, const std::string& command, const std::string& text) {
    const auto handler = handlers_.find(command);
    if (handler == handlers_.end()) return Refuse("unknown command");
    std::string reply = handler->second(text.c_str());
    if (reply.size() <= kLongestServiceReply) return reply;

    Json::Value late;
    late["cmd"] = command;
    late["reply"] = ParseJson(reply).value_or(Json::nullValue);
    clients_.Subscribe(client, {});
    clients_.SendTo(client, kServiceSenderId, WriteJson(late));
    return "{\"pushed\":true}\n";
}

}  // namespace ostrivan::standins
