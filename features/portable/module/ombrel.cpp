/*
 * Receives the feature's JSON requests, passes each to the handler for its command number and
 * sends the resulting text to the user interface. ProcessCmd frames the work: it loads the asker's
 * previous reply into replyText_, lets ProcessCmdImp and its handler replace it, then stores it
 * for a later repeat. The handlers share replyText_ and commandType_, so two requests must not run
 * at once. The rest loads the storage managers, recognises portable drives by their paths and
 * sends events, which bypass replyText_.
 */
#include "features/portable/module/ombrel.h"

#include <algorithm>

#include "common/product_data.h"
#include "common/text.h"
#include "interfaces/feature/feature_ids.h"

namespace ostrivan {

Ombrel::Ombrel() : IOmbrel(features::kPortable.guid) {
    // A failed load does not stop the feature: it still takes requests, and Answer reports
    // kManagerFailed for them.
    if (!LoadPSSDManager()) LOG_ERROR(L"Failed to load PSSD manager");
}

Ombrel::~Ombrel() {
    // The scan works on this object's queue and device list, so it has to finish before the
    // members are destroyed.
    if (scanThread_.joinable()) scanThread_.join();
}

int Ombrel::ProcessCmd(const char* json) {
    Guard(LOG_SITE, [&] {
        JobClaim job = ClaimJob();
        if (!job) return;
        // Points into a map node, which stays in place while the handler runs. It is null when the
        // asker has no reply to keep.
        std::string* const lastReply = LastReplyOf(ThisRequest());
        // Loading the old text first is what makes kRepeatReply work. It also means that a notice
        // without a reply, such as a departure, stores the same text back and leaves the
        // repeatable reply unchanged.
        replyText_ = lastReply ? *lastReply : "";
        const int outcome = ProcessCmdImp(json);
        if (lastReply) *lastReply = replyText_;
        // The order of the tests matters: completion is requested for kReply only, and if that
        // fails nothing is sent, though the text is already stored for a repeat. An unreadable
        // request is answered without asking.
        const bool replies =
            outcome == kUnreadable || (outcome == kReply && RequestToCompleteJobToVintrel() == kSuccess);
        job.End();
        if (replies) SendToUi(replyText_);
    });
    return kSuccess;
}

int Ombrel::ProcessCmdImp(const char* json) {
    PSSDPresMsg request;
    if (!request.Parse(json ? json : "")) {
        LOG_REFUSAL(L"Failed to parse the message");
        // Answered as a request with a parameter that cannot be read, of no command: the interface waits for it.
        OmbrelFeatMsg reply;
        reply.error = OmbrelFeatMsg::kInvalidParameter;
        // ProcessCmd stores this text too, so a repeat request that follows gets this error again.
        replyText_ = reply.ToStr();
        return kUnreadable;
    }
    // Must be set before the dispatch, since Answer copies it into the reply.
    commandType_ = request.CommandType();
    switch (commandType_) {
        case PSSDCommon::kRepeatReply: return kReply;
        case PSSDCommon::kGetState: return ProcessCmdImp_GetState(request);
        case PSSDCommon::kSetPassword: return ProcessCmdImp_SetPassword(request);
        case PSSDCommon::kUnlock: return ProcessCmdImp_Unlock(request);
        case PSSDCommon::kRemovePassword: return ProcessCmdImp_RemovePassword(request);
        case PSSDCommon::kEnrollStart: return ProcessCmdImp_FP_Enroll_Start(request);
        case PSSDCommon::kEnrollState: return ProcessCmdImp_FP_Enroll_State(request);
        case PSSDCommon::kEnrollCancel: return ProcessCmdImp_FP_Enroll_Cancel(request);
        case PSSDCommon::kRemoveFingerprint: return ProcessCmdImp_FP_Remove(request);
        case PSSDCommon::kDeviceArrived: return ProcessCmdImp_DeviceArrived(request);
        case PSSDCommon::kDeviceLeft: return ProcessCmdImp_DeviceLeft(request);
        case PSSDCommon::kChangePassword: return ProcessCmdImp_ChangePassword(request);
        case PSSDCommon::kSetNameNoPwd: return ProcessCmdImp_SetNameNoPwd(request);
        case PSSDCommon::kSetNameWithPwd: return ProcessCmdImp_SetNameWithPwd(request);
        case PSSDCommon::kNameFingerprint: return ProcessCmdImp_FP_SetName(request);
        case PSSDCommon::kRevert: return ProcessCmdImp_TCG_Revert(request);
        case PSSDCommon::kValidatePassword: return ProcessCmdImp_ValidatePwd(request);
    }
    // Numbers 18 to 20 are turned down without a log line. Others without a case, such as 22 or
    // the event number 13, are logged. Neither outcome sends a reply.
    if (commandType_ >= PSSDCommon::kFirstReserved && commandType_ <= PSSDCommon::kLastReserved) return kRefused;
    LOG_REFUSAL(L"Unexpected command type: " << commandType_);
    return kUnknownCommand;
}

// None for a user none of whose clients is there any more, and, where the host did not say whose the client is, for a
// client whose process had ended before its session was known: no one's, so it has no reply to repeat. A user's reply
// goes when the last of the user's clients does.
std::string* Ombrel::LastReplyOf(const RequestContext& asker) {
    // Drops a known user's entry when the presence number has changed: one stored under 5 goes
    // once the user's presence is 0 or 7. Entries without a known user stay, and are bounded by
    // the limit below.
    std::erase_if(lastReplies_, [&](const auto& reply) {
        const UserKey& user = reply.first.first;
        return user.IsKnown() && PresenceOf(user) != reply.second.presence;
    });
    if (asker.User().IsKnown()) {
        const uint64_t presence = PresenceOf(asker.User());
        if (presence == 0) return nullptr;
        // The key's client part is left at its default, so all clients of one user share a single
        // reply.
        LastReply& reply = lastReplies_[{asker.User(), ClientKey()}];
        reply.presence = presence;
        return &reply.text;
    }
    if (asker.Session().GetState() == ClientSession::State::kEnded) return nullptr;
    const std::pair<UserKey, ClientKey> key{UserKey(), asker.Client()};
    const auto isClients = [](const auto& reply) { return !reply.first.first.IsKnown(); };
    // Room is made only for a new client; one that already has an entry must not push out another.
    // With 64 entries held, a 65th client evicts one before its own is added, so the limit is
    // never exceeded.
    if (!lastReplies_.contains(key) && std::ranges::count_if(lastReplies_, isClients) >= kMostClientReplies) {
        auto oldest = std::ranges::find_if(lastReplies_, isClients);
        // The map is sorted by key, not by age, so the smallest `asked` has to be searched for,
        // skipping the entries of known users.
        for (auto reply = oldest; reply != lastReplies_.end(); ++reply) {
            if (isClients(*reply) && reply->second.asked < oldest->second.asked) oldest = reply;
        }
        lastReplies_.erase(oldest);
    }
    LastReply& reply = lastReplies_[key];
    // A counter serves as the clock: if three clients hold 1, 2 and 3 and the first asks again, it
    // gets 4 and the one with 2 becomes the oldest.
    reply.asked = ++clientAsks_;
    return &reply.text;
}

bool Ombrel::LoadPSSDManager() {
    return manager_.Load(LOG_SITE);
}

// The manager's code lives in the library, so `module` must outlive `manager`. After a failure
// either may still be filled, for example when LoadComponents fails, so callers must go by the
// return value.
bool Ombrel::LoadKivManager(Library* module, Owned<IKivManager>* manager) {
    *module = Library(kKivManagerLibrary);
    if (!*module) {
        LOG_ERROR(L"Failed to load library, err: " << GetLastError());
        return false;
    }
    auto* create = module->Find<CreateKivManagerFn>(kCreateKivManagerExport);
    if (!create) {
        LOG_ERROR(L"Failed to get entry point, err: " << GetLastError());
        return false;
    }
    manager->reset(create());
    if (!*manager) {
        LOG_ERROR(L"Failed to create object");
        return false;
    }
    if ((*manager)->LoadComponents() != kSuccess) {
        LOG_ERROR(L"Failed to init KivM");
        return false;
    }
    return true;
}

bool Ombrel::IsPortableDevicePath(const std::string& path) {
    return Contains(path, product::kUsbVendorToken) || Contains(path, product::kPciVendorToken) ||
           IsPortableNvmeDiskPath(path);
}

bool Ombrel::IsPortableNvmeDiskPath(const std::string& path) {
    // Both tokens are required: the vendor's alone would also match its NVMe drives that are not
    // portable.
    return Contains(path, product::kNvmeVendorToken) && Contains(path, product::kPortableNvmeProductToken);
}

void Ombrel::SendDeviceEvent(PSSDCommon::Kind kind, const std::string& model, const std::string& serial,
                             const std::string& path) {
    // Built in a message of its own, so an event does not disturb the reply being prepared. Its
    // error stays kNotSet.
    OmbrelFeatMsg event;
    event.SetParam(kind, {model, serial, path});
    SendToUi(event.ToStr());
}

extern "C" int CreateNewObject(IFeatCommonObj** out) {
    return CreateFeature<Ombrel>(LOG_SITE, out, kBracketed);
}

}  // namespace ostrivan
