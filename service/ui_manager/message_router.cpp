#include "service/ui_manager/message_router.h"

#include "common/secret.h"
#include "interfaces/service/feature_manager.h"
#include "platform/clock.h"

namespace ostrivan {
namespace {

// The question may stand behind a command that waits for a claimed disk.
constexpr std::chrono::minutes kAnswerLimit{5};

}  // namespace

void MessageRouter::Queue(const char* name, const char* payload, const RequestContext& context) {
    workers_.Post(name, [this, name = std::string(name), payload = Secret<std::string>(payload), context] {
        Dispatch(name, payload, context);
    });
}

void MessageRouter::Announce(const char* event, Json::Value details) {
    details["cmd"] = event;
    if (host_) host_->OnMessage(kServiceSenderId, WriteJson(details).c_str());
}

void MessageRouter::Reply(const RequestContext& asker, const std::string& from, const char* command,
                          const Json::Value& reply) {
    if (!host_) return;
    if (asker.Origin() == kNoOrigin) {
        host_->OnReply(from.c_str(), command, WriteJson(reply).c_str());
    } else {
        host_->OnReplyFor(command, WriteJson(reply).c_str(), asker.Origin());
    }
}

std::optional<Json::Value> MessageRouter::Ask(const Question& question) {
    std::unique_lock lock(waitersMutex_);
    if (stopping_) return std::nullopt;
    const auto waiter = waiters_.emplace(waiters_.end(), question);
    lock.unlock();

    featureManager->PostRequest(question.featureGuid, question.request.c_str(), {});
    platform::Clock().WaitFor(waiter->done.get(), kAnswerLimit);

    lock.lock();
    auto answer = std::move(waiter->answer);
    waiters_.erase(waiter);
    return answer;
}

void MessageRouter::StopAsking() {
    const std::lock_guard lock(waitersMutex_);
    stopping_ = true;
    for (const Waiter& waiter : waiters_) waiter.done.Set();
}

void MessageRouter::Dispatch(const std::string& name, const std::string& payload, const RequestContext& context) {
    OfferToWaiters(name, payload);
    if (name == kServiceSenderId && addressees_) return addressees_(payload, context);
    {
        const std::lock_guard lock(handlersMutex);
        if (const auto handler = handlers.find(name); handler != handlers.end()) {
            return (*handler->second)(name.c_str(), payload.c_str());
        }
    }
    if (!host_) return;
    // Only a host that gives origins knows the slot that takes one.
    if (context.Origin() == kNoOrigin) {
        host_->OnMessage(name.c_str(), payload.c_str());
    } else {
        host_->OnMessageFor(name.c_str(), payload.c_str(), context.Origin());
    }
}

void MessageRouter::OfferToWaiters(const std::string& name, const std::string& payload) {
    const std::lock_guard lock(waitersMutex_);
    for (Waiter& waiter : waiters_) {
        if (waiter.answer || name != waiter.question.answerName) continue;
        const auto message = ParseJson(payload);
        if (!message || !message->isObject() || !waiter.question.isAnswer(*message)) continue;
        waiter.answer = message;
        waiter.done.Set();
    }
}

}  // namespace ostrivan
