#include "service/ui_manager/start_up_gate.h"

#include "common/log.h"
#include "common/request_asker.h"

namespace ostrivan {

StartUpGate::Passage StartUpGate::Hold(const std::optional<std::string>& queue, const RequestContext& asker,
                                       Held held) {
    const std::lock_guard lock(mutex_);
    if (open_) return Passage::kOpen;
    if (queue) {
        size_t& count = counts_[*queue];
        if (count == kMostHeld) {
            LOG_REFUSAL(asker, L"Refused a request, since " << kMostHeld << L" wait for the start-up");
            return Passage::kFull;
        }
        ++count;
    }
    held_.push_back(std::move(held));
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
