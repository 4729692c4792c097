#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <optional>

#include "common/handle.h"
#include "common/json.h"
#include "common/work_queue.h"
#include "interfaces/feature/feature.h"
#include "interfaces/service/message_handler.h"
#include "interfaces/service/ui_manager.h"

namespace ostrivan {

// Takes what the features send and passes it on: to the handler registered under its name, or else to the user
// interface. Messages of one name keep their order.
class MessageRouter : public MsgHandler {
public:
    struct Question {
        const char* featureGuid;
        std::string request;
        const char* answerName;  // the feature's GUID or the sender id
        std::function<bool(const Json::Value&)> isAnswer;
    };

    void SetHost(IUIHost* host) { host_ = host; }
    // Takes what the features send under the sender id, with the context of the request that it was sent for. Set
    // before the features are loaded.
    using AddresseeRouter = std::function<void(const std::string& payload, const RequestContext& context)>;
    void SetAddresseeRouter(AddresseeRouter router) { addressees_ = std::move(router); }

    // `context` is that of the request that a feature's message is for, whose origin the host routes by.
    void Queue(const char* name, const char* payload, const RequestContext& context);
    // A message of the service's own for the user interface, `{"cmd": event, ...}`.
    void Announce(const char* event, Json::Value details = Json::objectValue);
    // A reply that comes after the request's acknowledgement, for the client that asked: by the origin that the host
    // gave the request, as a feature's message is addressed; a host that gives none knows its clients by the name in
    // the request's "from" alone.
    void Reply(const RequestContext& asker, const std::string& from, const char* command, const Json::Value& reply);

    // Posts the request and waits for its answer, which also goes its usual way. Nothing when none comes in time or
    // the service is stopping.
    std::optional<Json::Value> Ask(const Question& question);
    void StopAsking();
    bool IsStopping() const { return stopping_; }

    // Delivers what is queued and takes nothing more.
    void Finish() { workers_.Finish(); }

private:
    struct Waiter {
        const Question& question;
        std::optional<Json::Value> answer;
        Event done;
    };

    void Dispatch(const std::string& name, const std::string& payload, const RequestContext& context);
    void OfferToWaiters(const std::string& name, const std::string& payload);

    IUIHost* host_ = nullptr;
    AddresseeRouter addressees_;
    std::mutex waitersMutex_;
    std::list<Waiter> waiters_;
    std::atomic<bool> stopping_ = false;
    WorkerPool workers_;
};

}  // namespace ostrivan
