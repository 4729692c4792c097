#include "service/ui_manager/usage_reporter.h"

#include "common/log.h"
#include "common/owned.h"
#include "platform/clock.h"

namespace ostrivan {

void UsageReporter::Start(MsgHandler& router, INotifyUIM& listener) {
    OwnedByDelete<IFITC> control;
    CreateNew_FIT(Out(control));
    if (!control) {
        LOG_ERROR(L"Failed to create the usage control");
        return;
    }
    control->SetNotifier(&listener);
    control->Init(&router);

    const std::lock_guard lock(mutex_);
    control_ = std::move(control);
    control_->SendInformation();
    control_->RequestFeatureUsage();
}

void UsageReporter::Send(const std::function<void(IFITC&)>& event) {
    const std::lock_guard lock(mutex_);
    if (control_) event(*control_);
}

void UsageReporter::CountFeature(uint32_t featureId) {
    const std::lock_guard lock(mutex_);
    Store(record_.CountFeature(featureId));
}

void UsageReporter::CountBanner() {
    const std::lock_guard lock(mutex_);
    Store(record_.CountBanner());
}

void UsageReporter::TakeStoredRecord(const std::string& text) {
    const std::lock_guard lock(mutex_);
    Store(record_.Load(text));
}

void UsageReporter::ReportUninstall() {
    constexpr std::chrono::seconds kLimit{20};
    Send(&IFITC::SendUninstall);
    if (!platform::Clock().WaitFor(uninstallReported_.get(), kLimit))
        LOG_ERROR(L"The uninstall notice was not confirmed");
}

void UsageReporter::Store(std::optional<std::string> record) {
    if (record && control_) control_->SendFeatureUsage(*record);
}

}  // namespace ostrivan
