#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "common/handle.h"
#include "common/owned.h"
#include "interfaces/service/usage_control.h"
#include "service/ui_manager/usage_record.h"

namespace ostrivan {

// The service's side of the usage statistics. Events before Start are dropped; counts are kept. Any thread may call.
class UsageReporter {
public:
    // Once the usage feature is loaded. The router must stop dispatching before this object dies.
    void Start(MsgHandler& router, INotifyUIM& listener);
    void Send(const std::function<void(IFITC&)>& event);

    void CountFeature(uint32_t featureId);
    void CountBanner();
    void TakeStoredRecord(const std::string& text);

    // Waits a while for UninstallReported, which does not come when the usage feature is missing or busy.
    void ReportUninstall();
    void UninstallReported() { uninstallReported_.Set(); }

private:
    void Store(std::optional<std::string> record);

    std::mutex mutex_;  // also keeps the records in order on their way out
    OwnedByDelete<IFITC> control_;
    UsageRecord record_;
    Event uninstallReported_;
};

}  // namespace ostrivan
