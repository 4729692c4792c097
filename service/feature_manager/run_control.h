// The requests that stop, pause or abort a feature's running job. A user must be able to end a run whatever others have
// asked of the feature meanwhile, so the feature manager neither counts these against the bound of the requests that
// wait for the feature nor lets them wait behind other clients' requests.
#pragma once

#include <string_view>

namespace ostrivan {

// Read as the feature reads its command: a request without one is command 0.
bool ControlsARun(std::string_view featureGuid, std::string_view request);

}  // namespace ostrivan
