// What the UI manager shows of itself to the usage control: its message router and its notification sink.
//
// Both belong to the UI manager and outlive their user. A handler runs on a worker of the router while the table's
// mutex is held, so neither it nor the notifications that it makes may register a handler or wait for the router.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "interfaces/abi.h"

namespace ostrivan {

struct IFeatureManager;

struct HandlerFunctionBase {
    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual void operator()(const char* name, const char* payload) = 0;

protected:
    ~HandlerFunctionBase() = default;
};

template <class Object>
class MemberFunctionHandler final : public Implements<HandlerFunctionBase> {
public:
    using Function = void (Object::*)(const char* name, const char* payload);

    MemberFunctionHandler(Object* object, Function function) : object_(object), function_(function) {}

    void operator()(const char* name, const char* payload) override { (object_->*function_)(name, payload); }

private:
    Object* object_;
    Function function_;
};

// The handler is deleted by the library that made it.
using OwnedHandler = std::unique_ptr<HandlerFunctionBase, CallDeletingDestructor>;

template <class Object>
OwnedHandler MakeHandler(Object* object, typename MemberFunctionHandler<Object>::Function function) {
    return OwnedHandler(new MemberFunctionHandler<Object>(object, function));
}

// A message whose name (a feature GUID) is in the table goes to that handler instead of the user interface.
struct MsgHandler {
    std::map<std::string, OwnedHandler> handlers;
    std::mutex handlersMutex;
    IFeatureManager* featureManager = nullptr;
};

struct INotifyUIM {
    virtual void* DeletingDestructor(unsigned flags) = 0;

    virtual void SendUninstallComplete() = 0;
    // A step of the caching feature's installation; `type` as for IVM::CheckTARVOT3File. No library of
    // ours installs that driver, so none of them calls this.
    virtual void NotifyCachingUpdate(const std::string& serialNumber, const std::string& targetVersion,
                                     uint8_t type) = 0;
    // The stored usage record, as JSON text.
    virtual void GetFeatureUsageComplete(const std::string& usage) = 0;

protected:
    ~INotifyUIM() = default;
};

}  // namespace ostrivan
