// The stand-in job arbiter. It refuses a feature that is marked busy, as an arbiter may, so that a mark that a feature
// leaves behind shows; otherwise it allows everything until a test tells it otherwise.
#pragma once

#include <atomic>
#include <mutex>
#include <set>
#include <string>

#include "interfaces/outside/feature_behavior.h"

namespace ostrivan::standins {

// A test reaches this by a static_cast of what GetFeatBehaviorManager gave.
class Arbiter final : public Implements<IFeatBehaviorManager> {
public:
    std::atomic<bool> allowsStart = true;
    std::atomic<bool> allowsCompletion = true;
    std::atomic<bool> refusesBusy = true;
    std::atomic<int> refusals = 0;  // of starts

    bool IsBusy(const std::string& featureGuid) const {
        const std::lock_guard lock(mutex_);
        return busy_.contains(featureGuid);
    }

    void SetBusy(const char* featureGuid, int busy) override {
        const std::lock_guard lock(mutex_);
        if (busy) {
            busy_.insert(featureGuid);
        } else {
            busy_.erase(featureGuid);
        }
    }

    bool CanStart(const char* featureGuid) override {
        const bool allowed = allowsStart && !(refusesBusy && IsBusy(featureGuid));
        if (!allowed) ++refusals;
        return allowed;
    }
    bool CanCompleteJob() override { return allowsCompletion; }

private:
    mutable std::mutex mutex_;
    std::set<std::string> busy_;
};

}  // namespace ostrivan::standins
