// Tolvane.dll: hands the user's feedback to the outside business object.
#include "common/feature_base.h"
#include "common/library.h"
#include "common/owned.h"
#include "features/feedback/messages.h"
#include "interfaces/feature/feature_ids.h"
#include "interfaces/outside/usage_business.h"

namespace ostrivan::feedback {
namespace {

// Stays within this class: ProcessFBCmd only compares it with kSuccess and returns kFailure to its
// own caller. It is unrelated to the business library's result 3 in ReplyFor.
constexpr int kNotSent = 3;

// The numbers of the library and of the reply differ: result 6 becomes FailedWith6, which is sent
// as 2, while result 3 is sent as 3.
Reply ReplyFor(int businessResult) {
    switch (businessResult) {
        case kSuccess: return Reply::Sent;
        case 3: return Reply::FailedWith3;
        case 6: return Reply::FailedWith6;
        default: return Reply::Failed;
    }
}

// A client can have the arbiter refuse as often as it likes.
int LogIfFailed(const LogSite& site, int result) {
    if (result != kSuccess) LOG_REPEATABLE_AT(site, kLogError, L"Unexpected error occurred");
    return result;
}

}  // namespace

class ITolvane : public FeatCommonBaseObj {
public:
    // Carries a request out and keeps its reply, without the arbiter.
    virtual int ProcessFBCmd(const char* json) = 0;

protected:
    using FeatCommonBaseObj::FeatCommonBaseObj;
};

// ProcessCmd claims a job, RunJob has ProcessFBCmd parse the request and pass it to the business
// object, and the outcome is sent to the user interface. `response_` and `lastCommand_` carry the
// result between these steps.
class Tolvane : public ITolvane {
public:
    Tolvane();

    int ProcessCmd(const char* json) override;
    const char* GetResponse() override { return response_.c_str(); }
    int ProcessFBCmd(const char* json) override;

    int RequestToCompleteJobToVintrel() override {
        return LogIfFailed(LOG_SITE, ITolvane::RequestToCompleteJobToVintrel());
    }
    int SendResponseToPentrak() override {
        // Without common objects the base is not called and the result is kFailure, which is
        // logged like any other failure.
        return LogIfFailed(LOG_SITE, CommonObjs() ? ITolvane::SendResponseToPentrak() : kFailure);
    }
    int AskToVintrel() override { return LogIfFailed(LOG_SITE, ITolvane::AskToVintrel()); }

private:
    bool RunJob(const char* json);
    int _ProcessFBCmd_SendFeedback(FBPresMsg request, TolvaneFeatMsg& reply);

    // A reference of our own even when the usage feature has loaded the library: that feature may be unloaded first.
    Library library_{L"Skorva.dll"};
    // Declared after `library_` and so destroyed before it: the object has to be released while
    // the library that made it is still loaded.
    Owned<IFITBusiness> business_;
    std::string response_;
    uint32_t lastCommand_ = 0;
};

// A step that fails is logged and leaves `business_` null. The feature still exists then, but
// ProcessFBCmd refuses each request.
Tolvane::Tolvane() : ITolvane(features::kFeedback.guid) {
    if (!library_) {
        LOG_ERROR(L"Failed to load DOZ BL module");
        return;
    }
    auto* const create = library_.Find<decltype(GetNewFIT)>("GetNewFIT");
    if (!create) {
        LOG_ERROR(L"Failed to get function pointer");
        return;
    }
    IFITBusiness* business = nullptr;
    if (create(&business) != kSuccess) {
        LOG_ERROR(L"Failed to get object");
        return;
    }
    business_.reset(business);
}

int Tolvane::ProcessCmd(const char* json) {
    return Guard(LOG_SITE, kFailure, [&] {
        JobClaim job = ClaimJob();
        const bool done = job && RunJob(json);
        // The claim ends before an answer goes out, on success and failure alike, so neither
        // SendToUi runs under it.
        job.End();
        if (done) {
            SendToUi(response_);
            return kSuccess;
        }
        // The user interface gets the plain failure; a finer reply stays behind for GetResponse.
        TolvaneFeatMsg failure;
        // The type stays at its initial Failed. If the library returned 6, `response_` says
        // FB_RESP_TYPE 2 while the user interface is sent 0.
        failure.command = lastCommand_;
        SendToUi(failure.ToStr());
        return kFailure;
    });
}

bool Tolvane::RunJob(const char* json) {
    // Cleared first, so a request that cannot be parsed is not answered with the command of the
    // one before.
    lastCommand_ = 0;
    // The arbiter is asked to complete the job only after the feedback was sent; if either fails,
    // the job counts as failed.
    return ProcessFBCmd(json) == kSuccess && RequestToCompleteJobToVintrel() == kSuccess;
}

int Tolvane::ProcessFBCmd(const char* json) {
    if (!business_) {
        LOG_REFUSAL(L"Object is not initialized");
        return kFailure;
    }
    FBPresMsg request;
    if (!request.Parse(json)) {
        LOG_REFUSAL(L"Failed to parse the message");
        return kFailure;
    }
    // Stored before the command is checked, so that the failure reply to an unexpected command
    // still names it.
    lastCommand_ = request.command;
    if (request.command != kSendFeedback) {
        LOG_REFUSAL(L"Unexpected command type, type: " << static_cast<int32_t>(request.command));
        return kFailure;
    }

    TolvaneFeatMsg reply;
    const int result = _ProcessFBCmd_SendFeedback(std::move(request), reply);
    // Kept before the result is looked at, so GetResponse can give the finer reply of a failed
    // sending too.
    response_ = reply.ToStr();
    if (result == kSuccess) return kSuccess;
    LOG_REFUSAL(L"Failed to send user's feedback");
    return kFailure;
}

// Needs `business_` to be set, which ProcessFBCmd has checked. If SendFeedback throws,
// `reply.type` is never assigned and stays Failed.
int Tolvane::_ProcessFBCmd_SendFeedback(FBPresMsg request, TolvaneFeatMsg& reply) {
    reply.command = lastCommand_;
    try {
        reply.type = ReplyFor(business_->SendFeedback(request.serialNumbers, request.opinion, request.score));
    } catch (const std::exception&) {
        LOG_REFUSAL(L"std exception");
        return kNotSent;
    }
    if (reply.type == Reply::Sent) return kSuccess;
    LOG_REFUSAL(L"Failed to send the user's feedback");
    return kNotSent;
}

extern "C" int CreateNewObject(IFeatCommonObj** out) {
    return CreateFeature<Tolvane>(LOG_SITE, out);
}

}  // namespace ostrivan::feedback
