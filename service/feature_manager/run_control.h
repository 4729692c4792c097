// The requests that stop, pause or abort a feature's running job. A user must be able to end a run whatever others have
// asked of the feature meanwhile, so the feature manager neither counts these against the bound of the requests that
// wait for the feature nor lets them wait behind other clients' requests while a run may be going. One that can stop
// nothing waits its turn, and a client has only a few waiting, so that a flood of them holds up no one.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ostrivan {

// The command of a request that stops, pauses or aborts a run of that feature; none for any other request. Read as
// the feature reads its command: a request without one is command 0.
std::optional<uint32_t> RunControlOf(std::string_view featureGuid, std::string_view request);

}  // namespace ostrivan
