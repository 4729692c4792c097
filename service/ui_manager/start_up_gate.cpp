#include "service/ui_manager/start_up_gate.h"

#include "common/log.h"
#include "common/request_asker.h"
#include "common/request_context.h"

namespace ostrivan {

StartUpGate::Passage StartUpGate::Hold(const std::optional<std::string>& queue, const RequestContext& asker,
                                       Held held) {
    // What waits is run by whoever opens the gate: it still works for whom it waited. That is asked before the lock.
    Held bound = CarryBinding(std::move(held));
    const std::lock_guard lock(mutex_);
    if (open_) return Passage::kOpen;
    if (queue) {
        ShareLimit<ShareKey>& count = counts_.try_emplace(*queue, kHeld).first->second;
        if (!count.TryTake(asker.Share())) {
            // A job names no client, but the thread that queues it works for one.
            const LogAsker refused = asker.NamesClient() ? LogAskerOf(asker) : LogAsker::OfThread();
            LOG_REFUSAL_FOR(refused, L"Refused a request, since " << kHeld.ofOne << L" of its user or " << kHeld.inAll
                                                                  << L" in all wait for the start-up");
            return Passage::kFull;
        }
    }
    held_.push_back(std::move(bound));
    return Passage::kHeld;
}

// Under the lock, so that what comes meanwhile goes on only after what waited.
void StartUpGate::Open(bool startedUp) {
    const std::lock_guard lock(mutex_);
    for (const Held& held : held_) held(startedUp);
    held_.clear();
    counts_.clear();
    open_ = true;
}

}  // namespace ostrivan
