// The service commands: for each JavaScript method, what it sends and what it logs.
#pragma once

#include <span>
#include <string>

#include <json/value.h>
#include <napi.h>

namespace ostrivan {

// A command on its way. It is put together on the JavaScript thread, so a worker reads nothing that JavaScript owns.
struct Request {
    Json::Value body;
    std::string callMessage;     // logged when the method is called, unless it is empty
    std::string failureMessage;  // logged when the exchange fails
    bool refused = false;        // nothing is sent, and the callback is not called
};

// What a method takes before its callback. An argument that cannot be read raises a JavaScript error, and counts as
// empty, false or 0.
struct Arguments {
    size_t count = 0;
    void (*addTo)(Request&, const Napi::CallbackInfo&) = nullptr;
};

struct Command {
    const char* method;
    const char* name;  // in the log: the method's, and after an underscore its worker's
    const char* resourceName;
    const char* cmd;
    Arguments arguments = {};
    const char* failureMessage = nullptr;  // where it is not "failed to send CMD::" and `cmd`
    bool logsCall = true;
};

// Each in the order in which the class lists its methods.
std::span<const Command> GeneralCommands();
std::span<const Command> UsageAndBlockingCommands();

Request BuildRequest(const Command& command, const std::string& clientName, const Napi::CallbackInfo& info);

}  // namespace ostrivan
