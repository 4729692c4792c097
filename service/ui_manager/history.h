// The dashboard's history, as far as the service has a hand in it.
#pragma once

#include "service/ui_manager/message_router.h"

namespace ostrivan {

// Makes a loaded dashboard follow the setting "DashHistOn", which it reads only when it is created.
void ApplyHistorySetting(IFeatureManager& featureManager);

// Waits for the dashboard, so never call it while holding the scan mutex. True when the database is gone.
bool RemoveHistoryDatabase(MessageRouter& router);

}  // namespace ostrivan
