// The requests that are one operation of the portable-drive manager each.
#include "features/portable/module/ombrel.h"

namespace ostrivan {
namespace {

// Integer flags become bools by a test against zero, so 0 reads as false while 1 or 2 reads as
// true.
PSSDCommon::StateInfo ToStateInfo(const PSSDState& state) {
    PSSDCommon::StateInfo info{.Mode = state.Mode,
                               .IsImageValid = state.IsImageValid != 0,
                               .ImageVersion = static_cast<uint32_t>(state.ImageVersion),
                               .MasterUserName = state.MasterUserName};
    // The order is kept, so a fingerprint's position in the reply is its position in the manager's
    // list. An empty list is reported as no fingerprint support.
    for (const FingerprintEntry& entry : state.Fingerprints)
        info.Fingerprints.push_back({entry.Enabled != 0, entry.Name});
    return info;
}

}  // namespace

// Reads the parameters and builds the reply from the result of `call(drive, param, reply)`, where `drive` is the disk
// index or, for a request that names a path, the device index. A null `failureText` keeps a failure out of the log.
template <class Param, class Call>
int Ombrel::Answer(const LogSite& site, const PSSDPresMsg& request, const wchar_t* failureText, Call call) {
    // Passed over when the manager did not load; the request is still answered below.
    if (manager_) {
        manager_->SetCommonObjs(CommonObjs()->GetKivManager(), CommonObjs()->GetDevIndexList());
        manager_->SetDIM(Disks());
    }
    // ProcessCmdImp stores the command number before it picks the handler, so a request of type 5
    // gets a reply of type 5.
    OmbrelFeatMsg reply(static_cast<int32_t>(commandType_));
    Param param;
    // Hands `call` one of two types, the uint8_t disk index or the device index pointer found by
    // path, which is why the handlers' lambdas take `auto drive`. Parameters built on ByIndex have
    // no useIndex or devPath, so without `if constexpr` the path branch would not compile for
    // them. A missing useIndex reads as false and so selects the path.
    const auto callForDrive = [&] {
        if constexpr (std::derived_from<Param, PSSDCommon::ByIndexOrPath>) {
            if (!param.useIndex) return call(GetDevIndexByPath(param.devPath), param, reply);
        }
        return call(param.diskIndex, param, reply);
    };

    // The parameters are read first, so a malformed request gets kInvalidParameter even when there
    // is no manager. The drive is looked up and called only once both tests have passed.
    if (!request.GetParam(param)) {
        LOG_AT(site, kLogError, L"Invalid parameter");
        reply.error = OmbrelFeatMsg::kInvalidParameter;
    } else if (!manager_) {
        // No call was made, so detail keeps its default of 255.
        reply.error = OmbrelFeatMsg::kManagerFailed;
    } else if (const int result = callForDrive(); result == kSuccess) {
        reply.error = OmbrelFeatMsg::kSucceeded;
    } else {
        if (failureText) LOG_AT(site, kLogError, failureText << result);
        reply.error = OmbrelFeatMsg::kManagerFailed;
        // The reply has room for the low byte only: a result of 258 arrives as 2.
        reply.detail = static_cast<uint8_t>(result);
    }
    replyText_ = reply.ToStr();
    // Failures return kReply as well, because the error travels inside the reply text.
    return kReply;
}

int Ombrel::ProcessCmdImp_GetState(const PSSDPresMsg& request) {
    const auto call = [&](auto drive, auto&, OmbrelFeatMsg& reply) {
        PSSDState state;
        bool anyFingerprint = false;
        const int result = manager_->GetState(drive, &state, &anyFingerprint);
        // Set on success only, so a failed request's reply has no "Result".
        if (result == kSuccess) reply.SetParam(ToStateInfo(state));
        return result;
    };
    return Answer<PSSDCommon::GetStateParam>(LOG_SITE, request, L"Failed to get state, ret: ", call);
}

int Ombrel::ProcessCmdImp_SetPassword(const PSSDPresMsg& request) {
    const auto call = [&](auto drive, auto& param, auto&) { return manager_->SetPassword(drive, param.d); };
    return Answer<PSSDCommon::SetPasswordParam>(LOG_SITE, request, L"Failed to set password, ret: ", call);
}

int Ombrel::ProcessCmdImp_Unlock(const PSSDPresMsg& request) {
    const auto call = [&](auto drive, auto& param, auto&) { return manager_->Unlock(drive, param.d); };
    return Answer<PSSDCommon::UnlockParam>(LOG_SITE, request, L"Failed to unlock, ret: ", call);
}

// Takes the drive by disk index only, as its parameters derive from ByIndex; a devPath in the
// request is not read.
int Ombrel::ProcessCmdImp_RemovePassword(const PSSDPresMsg& request) {
    const auto call = [&](auto drive, auto& param, auto&) { return manager_->RemovePassword(drive, param.d); };
    return Answer<PSSDCommon::RemovePasswordParam>(LOG_SITE, request, L"Failed to remove password, ret: ", call);
}

int Ombrel::ProcessCmdImp_FP_Enroll_Start(const PSSDPresMsg& request) {
    const auto call = [&](auto drive, auto& param, auto&) { return manager_->FP_EnrollStart(drive, param.fpIndex); };
    return Answer<PSSDCommon::FP_Enroll_StartParam>(LOG_SITE, request, L"Failed to begin to enroll, ret: ", call);
}

int Ombrel::ProcessCmdImp_FP_Enroll_State(const PSSDPresMsg& request) {
    const auto call = [&](auto drive, auto&, OmbrelFeatMsg& reply) {
        // Starts as "no news", so a successful call that leaves the value alone does not report a
        // made-up progress.
        uint8_t progress = pssd::kEnrollNoNews;
        const int result = manager_->FP_EnrollState(drive, &progress);
        if (result == kSuccess) reply.SetParam(progress);
        return result;
    };
    return Answer<PSSDCommon::FP_Enroll_StateParam>(LOG_SITE, request, L"Failed to get enroll state, ret: ", call);
}

int Ombrel::ProcessCmdImp_FP_Enroll_Cancel(const PSSDPresMsg& request) {
    const auto call = [&](auto drive, auto&, auto&) { return manager_->FP_EnrollCancel(drive); };
    return Answer<PSSDCommon::FP_Enroll_CancelParam>(LOG_SITE, request, L"Failed to cancel enroll, ret: ", call);
}

int Ombrel::ProcessCmdImp_FP_Remove(const PSSDPresMsg& request) {
    const auto call = [&](auto drive, auto& param, auto&) { return manager_->FP_Remove(drive, param.fpIndex); };
    return Answer<PSSDCommon::FP_RemoveParam>(LOG_SITE, request, L"Failed to remove fingerprint, ret: ", call);
}

int Ombrel::ProcessCmdImp_FP_SetName(const PSSDPresMsg& request) {
    const auto call = [&](auto drive, auto& param, auto&) {
        return manager_->FP_SetName(drive, param.fpIndex, param.name);
    };
    return Answer<PSSDCommon::FP_SetNameParam>(LOG_SITE, request, L"Failed to set name of fingerprint, ret: ", call);
}

int Ombrel::ProcessCmdImp_ChangePassword(const PSSDPresMsg& request) {
    // The current password goes first and its replacement second. Both have the same type, so
    // swapping them would still compile.
    const auto call = [&](auto drive, auto& param, auto&) { return manager_->ChangePassword(drive, param.d, param.e); };
    return Answer<PSSDCommon::ChangePasswordParam>(LOG_SITE, request, L"Failed to change password, ret: ", call);
}

// This command and the next read the same parameters; the command number alone picks the overload
// of SetMasterName. Here a password in the request is read but not passed on.
int Ombrel::ProcessCmdImp_SetNameNoPwd(const PSSDPresMsg& request) {
    const auto call = [&](auto drive, auto& param, auto&) { return manager_->SetMasterName(drive, param.name); };
    return Answer<PSSDCommon::SetNameParam>(LOG_SITE, request, L"Failed to set password, ret: ", call);
}

int Ombrel::ProcessCmdImp_SetNameWithPwd(const PSSDPresMsg& request) {
    const auto call = [&](auto drive, auto& param, auto&) {
        return manager_->SetMasterName(drive, param.name, param.d);
    };
    return Answer<PSSDCommon::SetNameParam>(LOG_SITE, request, L"Failed to set password, ret: ", call);
}

// Authorised by the PSID instead of the password `d`, and the drive can be named by disk index
// only.
int Ombrel::ProcessCmdImp_TCG_Revert(const PSSDPresMsg& request) {
    const auto call = [&](auto drive, auto& param, auto&) { return manager_->Revert(drive, param.psid); };
    return Answer<PSSDCommon::TCG_RevertParam>(LOG_SITE, request, L"Failed to revert, ret: ", call);
}

int Ombrel::ProcessCmdImp_ValidatePwd(const PSSDPresMsg& request) {
    const auto call = [&](auto drive, auto& param, auto&) { return manager_->ValidatePassword(drive, param.d); };
    // With no failure text, a rejected password leaves no log line here, but the client still gets
    // kManagerFailed and the manager's result.
    return Answer<PSSDCommon::ValidatePwdParam>(LOG_SITE, request, nullptr, call);
}

}  // namespace ostrivan
