// The job arbiter of the outside library Vintrel.dll: decides when a feature may start a job and deliver its reply.
//
// The feature-module manager creates one, lends it to every feature and deletes it. Any thread may call it.
#pragma once

namespace ostrivan {

struct IFeatBehaviorManager {
    virtual ~IFeatBehaviorManager() = default;

    virtual void SetBusy(const char* featureGuid, bool busy) = 0;
    virtual bool CanStart(const char* featureGuid) = 0;
    virtual bool CanCompleteJob() = 0;
};

// kSuccess with a new arbiter in `*out`.
extern "C" int GetFeatBehaviorManager(IFeatBehaviorManager** out);

}  // namespace ostrivan
