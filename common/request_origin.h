// Whom a feature's messages are for when it sends them from a thread of its own. What a feature sends while it runs a
// request goes to whoever asked for it; work that a request starts on another thread (a run, a scan, a queue) keeps
// that request's origin, so that its progress and its end reach the same client, whatever others ask meanwhile.
#pragma once

#include <cstdint>
#include <utility>

#include "interfaces/feature/feature.h"

namespace ostrivan {

// The origin of the request that the calling thread runs or acts for; kNoOrigin without one, or without the objects.
inline uint32_t OriginOfThisThread(IFeatCommonObjs* objects) {
    return objects ? objects->GetRequestOrigin() : kNoOrigin;
}

// While it lives, the calling thread acts for that origin; then for the one before.
class ActingFor {
public:
    ActingFor(IFeatCommonObjs* objects, uint32_t origin) : objects_(objects), before_(OriginOfThisThread(objects)) {
        if (objects_) objects_->ActForOrigin(origin);
    }
    ActingFor(const ActingFor&) = delete;
    ActingFor& operator=(const ActingFor&) = delete;
    ~ActingFor() {
        if (objects_) objects_->ActForOrigin(before_);
    }

private:
    IFeatCommonObjs* const objects_;
    const uint32_t before_;
};

// `function` as a thread's or a task's body that acts for the request of the thread that wraps it.
template <class Function>
auto ForThisRequest(IFeatCommonObjs* objects, Function function) {
    return [objects, origin = OriginOfThisThread(objects), function = std::move(function)]() mutable {
        const ActingFor acting(objects, origin);
        return function();
    };
}

}  // namespace ostrivan
