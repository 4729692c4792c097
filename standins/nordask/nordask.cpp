// The server transport, with a scripted server in place of the network.
//
// A request takes the next step of the script named after its "MSG"; an update query tries "U1.<FUNCNAME>" first. A
// step is {"delivered": bool, "reply": text, "errorKind": number}. Without a script the server is out of reach.
#include <cstring>

#include "common/json.h"
#include "interfaces/outside/server_comm.h"
#include "standins/update_script/update_script.h"

namespace ostrivan {
namespace {

constexpr int kOutOfReach = 1;

// The option chooses among the maker's servers.
std::string AddressOf(int option) {
    return "https://updates" + (option == 0 ? "" : std::to_string(option)) + ".velmora.example";
}

Json::Value StepFor(const Json::Value& request) {
    const std::string message = request["MSG"].asString();
    const Json::Value step = standins::TakeStep(message + "." + request["UPDATEREQ"][0]["FUNCNAME"].asString());
    return step.isNull() ? standins::TakeStep(message) : step;
}

class ScriptedTransport final : public Implements<IServerComm> {
public:
    void Release() override { delete this; }

    bool Send(const char* request, char** reply) override {
        standins::Record(standins::kRequestRecord, request);
        const Json::Value step = StepFor(ParseJson(request).value_or(Json::Value()));
        if (step["reply"].isString()) *reply = _strdup(step["reply"].asCString());
        errorKind_ = step.get("errorKind", kOutOfReach).asInt();
        delivered_ = step["delivered"].asBool();
        return delivered_;
    }

    void SetOption(int value) override { address_ = AddressOf(value); }
    const char* GetText1() override { return address_.c_str(); }
    const char* GetText2() override { return delivered_ ? "" : "no answer"; }
    int GetErrorKind() override { return errorKind_; }

private:
    bool delivered_ = false;
    int errorKind_ = 0;
    std::string address_ = AddressOf(0);
};

}  // namespace

IServerComm* CreateNew_COM() {
    return standins::TakeStep(standins::kTransportScript)["absent"].asBool() ? nullptr : new ScriptedTransport;
}

}  // namespace ostrivan
