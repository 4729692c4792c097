// A real Node.js with the real addons, running user_interface.js under the name of the product's user interface.
// Waiting in vain throws, which ends the test.
#pragma once

#include <map>
#include <mutex>
#include <thread>

#include "common/handle.h"
#include "interfaces/feature/feature_ids.h"
#include "tests/support/feature_test.h"

namespace ostrivan::test {

class UserInterface {
public:
    UserInterface();
    ~UserInterface() { Close(); }

    // Calls a method of either addon and gives its outcome. `values` are its arguments in JSON, separated by commas.
    std::string Call(const std::string& method, const std::string& values = "");
    Json::Value Query(const std::string& method) { return Parsed(Call(method)); }
    // For a command that the service only acknowledges.
    void Do(const std::string& method, const std::string& values = "");

    void Push(const features::Feature& feature, const std::string& request);
    // Pushes a request and waits for the feature's next message, or for the next one with that RESP_TYPE.
    Json::Value Ask(const features::Feature& feature, const std::string& request);
    Json::Value Ask(const features::Feature& feature, const std::string& request, int replyType);

    Inbox& From(const features::Feature& feature) { return InboxOf(feature.guid); }
    // Passes over the service's other events.
    Json::Value AwaitEvent(const std::string& name);

    // Asks the program to end, and gives its exit code.
    DWORD Close();

private:
    Inbox& InboxOf(const std::string& guid);
    void Listen();
    void Deliver(const Json::Value& record);

    Handle process_;
    Handle input_;
    Handle output_;
    std::mutex mutex_;
    std::map<std::string, Inbox> messages_;
    Inbox outcomes_;
    std::jthread listener_;
};

}  // namespace ostrivan::test
