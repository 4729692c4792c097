#include "interfaces/result.h"
#include "standins/vintrel/arbiter.h"

namespace ostrivan {

int GetFeatBehaviorManager(IFeatBehaviorManager** out) {
    *out = new standins::Arbiter;
    return kSuccess;
}

}  // namespace ostrivan
