#include "features/psid_revert/module/nelvo.h"

#include "common/factory.h"
#include "common/text.h"
#include "interfaces/feature/feature_ids.h"

namespace ostrivan {

using Reply = NelvoFeatMsg;

Nelvo::Nelvo() : INelvo(features::kPsidRevert.guid) {
    manager_ =
        CreateFrom<decltype(GetNewQuellis)>(library_, "GetNewQuellis", LOG_SITE, L"Failed to load PR BL entry point");
}

int Nelvo::ProcessCmd(const char* json) {
    const bool done = Guard(LOG_SITE, false, [&] {
        JobClaim job = ClaimJob();
        if (!job) return false;
        const int result = ProcessPRCmd(json);
        const bool hasReply = result == kSuccess && RequestToCompleteJobToVintrel() == kSuccess;
        job.End();
        if (!hasReply && result != kDoneWithoutReply) return false;
        if (hasReply) SendToUi(response_);
        return true;
    });
    if (!done) SendToUi(Reply{Reply::kNotCarriedOut}.ToStr());
    return done ? kSuccess : kFailure;
}

int Nelvo::ProcessPRCmd(const char* json) {
    PRPresMsg request;
    if (!request.Parse(json ? json : "")) {
        LOG_REFUSAL(L"Failed to parse the message");
        return kFailure;
    }
    std::optional<Reply> reply;
    switch (request.command) {
        case PRPresMsg::kCheckSupport: reply = _CheckPRSupport(request); break;
        case PRPresMsg::kRevert: reply = _PerformPSIDRevert(request); break;
        // The service's step, once it has fetched the image that the check asked for; the feature manager refuses it
        // from clients, whose would name the image and the folder to remove.
        case PRPresMsg::kRevertWithImage: reply = RevertAndUpdateSArea(request); break;
        default: return kFailure;
    }
    response_ = reply ? reply->ToStr() : "";
    return reply ? kSuccess : kDoneWithoutReply;
}

Reply Nelvo::_CheckPRSupport(const PRPresMsg& request) {
    const Owned<IDIComm> disk = FindDisk(LOG_SITE, request.diskIndex);
    if (!disk) return {Reply::kSupportAnswer, Reply::kNotSupported};
    if (disk->IsSystemDisk()) return {Reply::kSupportAnswer, Reply::kSystemDisk};
    if (!manager_) return {Reply::kNotCarriedOut};

    SelectDisk(request.diskIndex);
    const bool supported =
        disk->IsPortable() ? manager_->CheckPSIDRevertSupportedForPSSD() : manager_->CheckPSIDRevertSupported();
    return {Reply::kSupportAnswer, supported ? Reply::kSupported : Reply::kNotSupported};
}

std::optional<Reply> Nelvo::_PerformPSIDRevert(const PRPresMsg& request) {
    const auto failed = [](Reply::Error error) { return Reply{.kind = Reply::kFailed, .error = error}; };

    const Owned<IDIComm> disk = FindDisk(LOG_SITE, request.diskIndex);
    if (!disk || disk->IsSystemDisk() || !manager_) return Reply{Reply::kNotCarriedOut};

    SelectDisk(request.diskIndex);
    // The manager would keep the PSID for as long as the service runs.
    const ScopeExit forget([&] { manager_->SetPSID(""); });
    if (manager_->SetPSID(request.psid.c_str()) != kSuccess) return failed(Reply::kBadCharacter);
    if (disk->IsPortable()) {
        if (!DoPSIDRevertForPSSD(request)) return failed(Reply::kStepFailed);
        checkedSerials_[request.diskIndex] = TextOrEmpty(disk->GetSerialNumber());
        return std::nullopt;
    }
    switch (manager_->PerformPSIDRevert()) {
        case kSuccess: return Reply{Reply::kReverted};
        case kNotReverted: return failed(Reply::kNoRevert);
        default: return failed(Reply::kStepFailed);
    }
}

Owned<IDIComm> Nelvo::FindDisk(const LogSite& site, uint8_t diskIndex) const {
    if (!Disks()) return nullptr;
    Owned<IDIComm> disk = NewDiskRecord(diskIndex);
    if (!disk) LOG_REPEATABLE_AT(site, kLogError, L"Disk object not found.");
    return disk;
}

void Nelvo::SelectDisk(uint8_t diskIndex) {
    manager_->SetCommonObjs(CommonObjs()->GetDevIndexList(), CommonObjs()->GetKivManager());
    manager_->SetDiskIndex(diskIndex);
}

extern "C" int CreateNewObject(IFeatCommonObj** out) {
    return CreateFeature<Nelvo>(LOG_SITE, out, kBracketed);
}

}  // namespace ostrivan
