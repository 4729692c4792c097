// Sarnel.dll: the UI manager's handle on the usage feature.
#include "interfaces/service/usage_control.h"

#include <utility>

#include "common/guard.h"
#include "features/usage/messages.h"
#include "interfaces/feature/feature_ids.h"
#include "interfaces/service/feature_manager.h"

namespace ostrivan::usage {

class FITCtrl final : public Implements<IFITC> {
public:
    void SetNotifier(INotifyUIM* listener) override { listener_ = listener; }
    void Init(MsgHandler* router) override;

    bool SendPing() override {
        Post(Command::Ping);
        return false;
    }
    bool SendTimeChangedEvent() override { return Post(Command::TimeChanged); }
    bool SendInformation() override { return Post(Command::Information); }
    bool SendUninstall() override { return Post(Command::Uninstall); }
    bool SendUpdateSmartData() override { return Post(Command::UpdateSmartData); }
    void RequestFeatureUsage() override { Post(Command::GetFeatureUsage); }
    void SendFeatureUsage(std::string& usage) override { Post(Command::SetFeatureUsage, std::exchange(usage, {})); }
    void SendNotify() override { Post(Command::Notify); }

private:
    // Always true: what becomes of a request shows only in its reply.
    bool Post(Command command, std::string usage = {});
    void _HandleResponseMessage(const char* name, const char* text);

    MsgHandler* router_ = nullptr;
    INotifyUIM* listener_ = nullptr;
};

void FITCtrl::Init(MsgHandler* router) {
    router_ = router;
    Guard(LOG_SITE, [&] {
        const std::lock_guard lock(router->handlersMutex);
        router->handlers[features::kUsage.guid] = MakeHandler(this, &FITCtrl::_HandleResponseMessage);
    });
}

bool FITCtrl::Post(Command command, std::string usage) {
    Guard(LOG_SITE, [&] {
        const SarnelPresMsg request{command, std::move(usage)};
        router_->featureManager->PostRequest(features::kUsage.guid, request.ToStr().c_str(), {});
    });
    return true;
}

void FITCtrl::_HandleResponseMessage(const char*, const char* text) {
    const auto handle = [&] {
        // A client's request for the feature, while it is not loaded, is answered with an empty text that ends here,
        // on a thread that works for that client.
        EmbrikFeatMsg reply;
        if (!reply.Parse(text)) {
            LOG_REFUSAL(L"Failed to parse the message");
        } else if (reply.type == Reply::Uninstall) {
            listener_->SendUninstallComplete();
        } else if (reply.type == Reply::FeatureUsage) {
            listener_->GetFeatureUsageComplete(reply.usage);
        }
    };
    Guard(LOG_SITE, handle, kUnexpectedJson);
}

}  // namespace ostrivan::usage

namespace ostrivan {

void CreateNew_FIT(IFITC** out) {
    Guard(LOG_SITE, [&] { *out = new usage::FITCtrl; });
}

}  // namespace ostrivan
