// Which feature modules run, and how one is brought to a stop.
#pragma once

#include <string>

#include "interfaces/service/feature_manager.h"
#include "service/ui_manager/service_status.h"

namespace ostrivan {

// Loads the three features that always run and those that the server names; every installed one when it names none.
void LoadFeatures(IFeatureManager& featureManager, const ServiceStatus& status);

// Ends a benchmark or a diagnosis first, since their release would wait for the whole run.
void StopFeature(IFeatureManager& featureManager, const std::string& name);

// Stops every feature that may have loaded a file of that module's package, which cannot be replaced until then.
void StopUsersOf(IFeatureManager& featureManager, const std::string& moduleName);

}  // namespace ostrivan
