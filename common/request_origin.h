// Who asked for the request that a feature works on, as far as the shared objects know. What a feature sends while it
// runs a request goes to whoever asked for it; work that a request starts on another thread (a run, a scan, a queue)
// keeps that request's origin, so that its progress and its end reach the same client, whatever others ask meanwhile.
//
// Only the service's own shared objects can say: with those of a manager that has only the five getters, there is
// no origin and no session, and a feature serves its requests as it would without them.
#pragma once

#include <cstdint>
#include <utility>

#include "interfaces/feature/feature.h"

namespace ostrivan {

// The objects where they have the slots that tell who asked, otherwise null.
IFeatCommonObjs* WithRequestSlots(IFeatCommonObjs* objects);

// The origin of the request that the calling thread runs or acts for; kNoOrigin without one, or without the objects.
inline uint32_t OriginOfThisThread(IFeatCommonObjs* objects) {
    IFeatCommonObjs* const own = WithRequestSlots(objects);
    return own ? own->GetRequestOrigin() : kNoOrigin;
}

// The Windows session of the client that asked for the request that the calling thread runs; false where that is not
// known.
inline bool SessionOfThisRequest(IFeatCommonObjs* objects, uint32_t* session) {
    IFeatCommonObjs* const own = WithRequestSlots(objects);
    return own && own->GetRequestSession(session);
}

// While it lives, the calling thread acts for that origin; then for the one before.
class ActingFor {
public:
    ActingFor(IFeatCommonObjs* objects, uint32_t origin)
        : objects_(WithRequestSlots(objects)), before_(objects_ ? objects_->GetRequestOrigin() : kNoOrigin) {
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
