// Embrik.dll: hands the usage control's requests to the outside business object.
#include "common/feature_base.h"
#include "common/owned.h"
#include "features/usage/messages.h"
#include "interfaces/feature/feature_ids.h"
#include "interfaces/outside/feature_behavior.h"
#include "interfaces/outside/usage_business.h"

namespace ostrivan::usage {

class IEmbrik : public FeatCommonBaseObj {
public:
    // Carries a request out and keeps its reply, without the arbiter.
    virtual int ProcessFITCmd(const char* json) = 0;

protected:
    using FeatCommonBaseObj::FeatCommonBaseObj;
};

class Embrik : public IEmbrik {
public:
    Embrik();

    int ProcessCmd(const char* json) override;
    const char* GetResponse() override { return response_.c_str(); }
    int ProcessFITCmd(const char* json) override { return _ProcessFITCmd(json); }

private:
    class DIMHolder final : public Implements<IDIMHolder> {
    public:
        explicit DIMHolder(Embrik& feature) : feature_(feature) {}

        IDIM* GetDIM() override { return feature_.CommonObjs()->GetDIM(); }
        ISysInfoManager* GetSIM() override { return feature_.CommonObjs()->GetSIM(); }

    private:
        Embrik& feature_;
    };

    int _ProcessCmdImp(const char* json);
    int _ProcessFITCmd(const char* json);
    int _ProcessFITCmdImp(const char* json);
    int ReportInformation();
    EmbrikFeatMsg Execute(SarnelPresMsg request);

    IFITUsage& PrepareUsage();
    eFEAT_Err _ClaimJob();
    eFEAT_Err _SetUsageBusy(bool busy);

    std::string response_;
    DIMHolder holder_{*this};
    Owned<IFITBusiness> business_;  // may be null; goes first, since its threads use the holder
};

Embrik::Embrik() : IEmbrik(features::kUsage.guid) {
    IFITBusiness* business = nullptr;
    if (GetNewFIT(&business) == kSuccess) business_.reset(business);
}

int Embrik::ProcessCmd(const char* json) {
    const auto process = [&] { return _ProcessCmdImp(json); };
    return Guard(LOG_SITE, kFailure, process, kUnexpectedJson);
}

int Embrik::_ProcessCmdImp(const char* json) {
    if (business_) {
        PrepareUsage();
        SarnelPresMsg request;
        if (!request.Parse(json)) {
            LOG_REFUSAL(L"Failed to parse the message");
            return kFailure;
        }
        if (request.type == Command::Information) return ReportInformation();
    }

    JobClaim job = ClaimJob();
    const bool done = job && ProcessFITCmd(json) == kSuccess && RequestToCompleteJobToVintrel() == kSuccess;
    job.End();
    if (!done) {
        LOG_REFUSAL(L"DOZ cannot be executed.");
        return kFailure;
    }
    SendToUi(response_);
    return kSuccess;
}

// The one request that needs no job from the arbiter. Its reply is kept, but not sent.
int Embrik::ReportInformation() {
    if (business_->ReportInformation() != kSuccess) return kFailure;
    response_ = EmbrikFeatMsg{Reply::Information}.ToStr();
    return kSuccess;
}

int Embrik::_ProcessFITCmd(const char* json) {
    const auto process = [&] { return _ProcessFITCmdImp(json); };
    return Guard(LOG_SITE, kFailure, process, kUnexpectedJson);
}

int Embrik::_ProcessFITCmdImp(const char* json) {
    SarnelPresMsg request;
    if (!request.Parse(json)) {
        LOG_REFUSAL(L"Failed to parse the message");
        return kFailure;
    }
    response_ = Execute(std::move(request)).ToStr();
    return kSuccess;
}

// A request without a reply of its own gets the empty one: the usage control would act again on an earlier reply.
EmbrikFeatMsg Embrik::Execute(SarnelPresMsg request) {
    // The UI manager waits for the reply to an uninstall notice, whether or not anybody can be told.
    if (!business_) return {request.type == Command::Uninstall ? Reply::Uninstall : Reply::None};

    IFITUsage& usage = PrepareUsage();
    switch (request.type) {
        case Command::TimeChanged:
            if (business_->OnSystemTimeChanged() == kSuccess) return {Reply::TimeChanged};
            LOG_REPEATABLE_AT(LOG_SITE_AS("Embrik::_ProcessFITCmdImp"), kLogError, L"Time change event failed.");
            return {};
        case Command::UpdateSmartData: usage.UpdateSmartData(); return {};
        case Command::Ping: return {Reply::Ping};
        case Command::Uninstall: business_->ReportUninstall(); return {Reply::Uninstall};
        case Command::GetFeatureUsage: return {Reply::FeatureUsage, usage.GetFeatureUsage()};
        case Command::SetFeatureUsage: usage.SetFeatureUsage(request.usage); return {Reply::None, request.usage};
        case Command::Notify: usage.Notify(); return {};
        default: return {};
    }
}

IFITUsage& Embrik::PrepareUsage() {
    IFITUsage& usage = *business_->GetUsage();
    usage.SetDIMHolder(&holder_);
    if (!usage.claimCallback) usage.claimCallback = [this] { return _ClaimJob(); };
    if (!usage.busyCallback) usage.busyCallback = [this](bool busy) { return _SetUsageBusy(busy); };
    return usage;
}

eFEAT_Err Embrik::_ClaimJob() {
    return AskToVintrel() == kSuccess ? eFEAT_Err::Success : eFEAT_Err::Refused;
}

eFEAT_Err Embrik::_SetUsageBusy(bool busy) {
    CommonObjs()->GetVintrel()->SetBusy(GetFeatID(), busy);
    return eFEAT_Err::Success;
}

extern "C" int CreateNewObject(IFeatCommonObj** out) {
    return CreateFeature<Embrik>(LOG_SITE, out, kBracketedTight);
}

}  // namespace ostrivan::usage
