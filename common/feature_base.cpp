#include "common/feature_base.h"

#include "interfaces/outside/feature_behavior.h"

namespace ostrivan {

int FeatCommonBaseObj::InvokeCallback(const char* featureGuid, const char* text) {
    const FeatureCallback callback = callback_;
    return callback ? callback(featureGuid, text) : kFailure;
}

void FeatCommonBaseObj::SetFeatCommonObjs(IFeatCommonObjs* objects) {
    objects_ = objects;
}

RequestContext FeatCommonBaseObj::ThisRequest() const {
    RequestContext context;
    if (const RequestContexts* contexts = TakenRequestContexts()) contexts->current(&context);
    return context;
}

uint64_t FeatCommonBaseObj::PresenceOf(const UserKey& user) const {
    const RequestContexts* contexts = TakenRequestContexts();
    return contexts ? contexts->presenceOf(&user) : 0;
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

void JobClaim::End() {
    if (FeatCommonBaseObj* feature = std::exchange(feature_, nullptr)) feature->EndJob();
}

JobClaim FeatCommonBaseObj::ClaimJob() {
    const std::lock_guard lock(jobsMutex_);
    if (AskToVintrel() != kSuccess) return JobClaim(nullptr);
    ++jobs_;
    return JobClaim(this);
}

void FeatCommonBaseObj::EndJob() {
    const std::lock_guard lock(jobsMutex_);
    if (--jobs_ == 0) SendResponseToPentrak();
}

IDIM* FeatCommonBaseObj::Disks() const {
    IFeatCommonObjs* objects = objects_;
    return objects ? objects->GetDIM() : nullptr;
}

Owned<IDIComm> FeatCommonBaseObj::NewDiskRecord(uint32_t diskIndex) const {
    IDIM* disks = Disks();
    return Owned<IDIComm>(disks ? disks->GetNewDiskInfo_Common(static_cast<int>(diskIndex)) : nullptr);
}

IFeatBehaviorManager* FeatCommonBaseObj::Arbiter() const {
    IFeatCommonObjs* objects = objects_;
    return objects ? objects->GetVintrel() : nullptr;
}

}  // namespace ostrivan
