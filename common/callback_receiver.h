// A business library's callbacks carry no context, so its feature module keeps their receiver in a static variable.
// The service makes one object of each feature; of several, the one attached last receives.
#pragma once

#include <atomic>

namespace ostrivan {

template <class Feature>
class CallbackReceiver {
public:
    void Attach(Feature* feature) { feature_ = feature; }
    // Leaves a later object attached.
    void Detach(Feature* feature) { feature_.compare_exchange_strong(feature, nullptr); }

    // Null while none is attached.
    Feature* get() const { return feature_; }

private:
    std::atomic<Feature*> feature_ = nullptr;
};

}  // namespace ostrivan
