// The job arbiter of the outside library Vintrel.dll: decides when a feature may start a job and deliver its reply.
//
// The feature-module manager creates one and lends it to every feature. Nothing ends it: this system never calls the
// destructor slot, which stands only to keep the others in their places. Any thread may call it.
#pragma once

#include "interfaces/abi.h"

namespace ostrivan {

struct IFeatBehaviorManager {
    virtual void* DeletingDestructor(unsigned flags) = 0;

    // `busy` is 1 while the feature runs a job and 0 when it is idle again.
    virtual void SetBusy(const char* featureGuid, int busy) = 0;
    virtual bool CanStart(const char* featureGuid) = 0;
    virtual bool CanCompleteJob() = 0;

protected:
    ~IFeatBehaviorManager() = default;
};

// kSuccess with a new arbiter in `*out`.
extern "C" int GetFeatBehaviorManager(IFeatBehaviorManager** out);

}  // namespace ostrivan
