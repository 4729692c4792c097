#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/fair_share.h"
#include "interfaces/feature/request_context.h"
#include "interfaces/service/feature_manager.h"

namespace ostrivan {

// What asks for a feature or for a job of the service before the start-up has ended waits here for its outcome, in
// the order in which it came, and then goes on ahead of anything later. The bounds of what waits for a feature hold for
// each queue of what clients ask, for each user and in all (kHeld), so that none can fill the memory while the service
// starts, and what the gate lets through fits in its feature's queue.
class StartUpGate {
public:
    static constexpr ShareBounds kHeld{.ofOne = kMostWaitingRequestsOfAUser, .inAll = kMostWaitingRequests};

    // Told whether the start-up succeeded.
    using Held = std::function<void(bool startedUp)>;
    enum class Passage { kOpen, kHeld, kFull };

    // Keeps `held` for the outcome, in `queue`, or none for what the service asks itself; a refusal is `asker`'s.
    // kOpen, keeping nothing, once the outcome is known: the caller goes on at once. kFull, keeping nothing, while that
    // queue holds as much as kHeld lets, of the asker's user or in all.
    Passage Hold(const std::optional<std::string>& queue, const RequestContext& asker, Held held);
    // Passes the outcome to what waits, in its order; later calls of Hold find the gate open.
    void Open(bool startedUp);

private:
    std::mutex mutex_;
    bool open_ = false;
    std::vector<Held> held_;
    std::map<std::string, ShareLimit<ShareKey>> counts_;
};

}  // namespace ostrivan
