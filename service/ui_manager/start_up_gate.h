#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "interfaces/feature/request_context.h"

namespace ostrivan {

// What asks for a feature or for a job of the service before the start-up has ended waits here for its outcome, in
// the order in which it came, and then goes on ahead of anything later. One bound holds for all of it: no queue of
// what clients ask may hold more than kMostHeld, so that none can fill the memory while the service starts.
class StartUpGate {
public:
    static constexpr size_t kMostHeld = 64;

    // Told whether the start-up succeeded.
    using Held = std::function<void(bool startedUp)>;
    enum class Passage { kOpen, kHeld, kFull };

    // Keeps `held` for the outcome, in `queue`, or none for what the service asks itself; a refusal is `asker`'s.
    // kOpen, keeping nothing, once the outcome is known: the caller goes on at once. kFull, keeping nothing, while that
    // queue holds kMostHeld.
    Passage Hold(const std::optional<std::string>& queue, const RequestContext& asker, Held held);
    // Passes the outcome to what waits, in its order; later calls of Hold find the gate open.
    void Open(bool startedUp);

private:
    std::mutex mutex_;
    bool open_ = false;
    std::vector<Held> held_;
    std::map<std::string, size_t> counts_;
};

}  // namespace ostrivan
