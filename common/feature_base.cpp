#include "common/feature_base.h"

#include "interfaces/outside/feature_behavior.h"

namespace ostrivan {

int FeatCommonBaseObj::InvokeCallback(const char* featureGuid, const char* text) {
    const FeatureCallback callback = callback_;
    return callback ? callback(featureGuid, text) : kFailure;
}

int FeatCommonBaseObj::RequestToCompleteJobToVintrel() {
    IFeatBehaviorManager* arbiter = Arbiter();
    return arbiter && arbiter->CanCompleteJob() ? kSuccess : kFailure;
}

int FeatCommonBaseObj::SendResponseToPentrak() {
    if (IFeatBehaviorManager* arbiter = Arbiter()) arbiter->SetBusy(featureGuid_, false);
    return kSuccess;
}

int FeatCommonBaseObj::AskToVintrel() {
    IFeatBehaviorManager* arbiter = Arbiter();
    if (!arbiter || !arbiter->CanStart(featureGuid_)) return kFailure;
    arbiter->SetBusy(featureGuid_, true);
    return kSuccess;
}

IFeatBehaviorManager* FeatCommonBaseObj::Arbiter() const {
    IFeatCommonObjs* objects = objects_;
    return objects ? objects->GetVintrel() : nullptr;
}

}  // namespace ostrivan
