// What every feature module has in common. The order in which a request meets the arbiter and is answered differs from
// feature to feature, so ProcessCmd is each feature's own.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <utility>

#include "common/guard.h"
#include "common/owned.h"
#include "common/request_context.h"
#include "interfaces/disk_info/disk_info_manager.h"
#include "interfaces/feature/feature.h"
#include "interfaces/result.h"

namespace ostrivan {

class FeatCommonBaseObj;

// A job that the arbiter has granted to a feature (FeatCommonBaseObj::ClaimJob). However the request ends, with a
// reply, an error or an exception, the feature is marked idle again once its last job has ended: an arbiter may refuse
// a feature that is marked busy, so a mark left behind would close the feature until the service restarts.
class [[nodiscard]] JobClaim {
public:
    JobClaim(JobClaim&& other) noexcept : feature_(std::exchange(other.feature_, nullptr)) {}
    JobClaim& operator=(JobClaim&&) = delete;
    ~JobClaim() { End(); }

    // Whether the arbiter granted the job.
    explicit operator bool() const { return feature_ != nullptr; }
    // Ends the job now, before its reply goes out; later calls do nothing.
    void End();

private:
    friend class FeatCommonBaseObj;
    explicit JobClaim(FeatCommonBaseObj* feature) : feature_(feature) {}

    FeatCommonBaseObj* feature_;
};

class FeatCommonBaseObj : public ImplementsWithSlots<IFeatCommonObj> {
public:
    void SetCallback(FeatureCallback callback) override { callback_ = callback; }
    // kFailure while no callback is set.
    int InvokeCallback(const char* featureGuid, const char* text) override;
    void Release() override { DeletingDestructor(kDeleteMemory); }
    const char* GetFeatID() override { return featureGuid_; }
    const char* GetResponse() override { return ""; }
    bool IsFeatEnabled() override { return true; }
    void SetFeatCommonObjs(IFeatCommonObjs* objects) override;

    // kSuccess when the arbiter lets the finished job complete.
    virtual int RequestToCompleteJobToVintrel();
    // Marks the feature idle. Despite its name it sends nothing.
    virtual int SendResponseToPentrak();
    // kSuccess, with the feature marked busy, when the arbiter lets it start a job.
    virtual int AskToVintrel();

protected:
    // AskToVintrel for a request. The feature stays marked busy while any of its claims lives.
    JobClaim ClaimJob();

    explicit FeatCommonBaseObj(const char* featureGuid) : featureGuid_(featureGuid) {}

    // Null until the manager has handed them over; a feature's own threads may poll for that.
    IFeatCommonObjs* CommonObjs() const { return objects_; }
    // The disk-information manager, or null.
    IDIM* Disks() const;
    // A copy of what is known of the disk; null without that manager or that disk.
    Owned<IDIComm> NewDiskRecord(uint32_t diskIndex) const;

    // To the user interface, under the feature's GUID.
    int SendToUi(const std::string& text) { return InvokeCallback(featureGuid_, text.c_str()); }
    // To whom the text's "to" names, under the sender id.
    int SendToService(const std::string& text) { return InvokeCallback(kServiceSenderId, text.c_str()); }

    // The context of the request that the calling thread runs or acts for, for work that goes on beyond it. The
    // default one without a request, and with a manager that hands the module none (common/request_context.h).
    RequestContext ThisRequest() const;
    // RequestContexts::presenceOf: 0 with a manager that hands the module none.
    uint64_t PresenceOf(const UserKey& user) const;
    // SendToUi for that request, from whatever thread.
    int SendToUiFor(const RequestContext& context, const std::string& text) {
        const BindRequest bound(context);
        return SendToUi(text);
    }

private:
    friend class JobClaim;
    IFeatBehaviorManager* Arbiter() const;
    void EndJob();

    const char* const featureGuid_;
    std::atomic<IFeatCommonObjs*> objects_ = nullptr;
    std::atomic<FeatureCallback> callback_ = nullptr;
    // Keeps the busy and idle marks in the order of the jobs' starts and ends.
    std::mutex jobsMutex_;
    int jobs_ = 0;
};

// The body of a feature module's export:
//
//     extern "C" int CreateNewObject(IFeatCommonObj** out) { return CreateFeature<Delvor>(LOG_SITE, out); }
template <class Feature>
int CreateFeature(const LogSite& site, IFeatCommonObj** out, const ExceptionWording& wording = kUnexpected) {
    const auto create = [&] {
        *out = new Leaf<Feature>;
        return kSuccess;
    };
    return Guard(site, kFeatureNotCreated, create, wording);
}

}  // namespace ostrivan
