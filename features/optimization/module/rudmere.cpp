// The command cycle.
#include "features/optimization/module/rudmere.h"

#include "common/factory.h"
#include "interfaces/feature/feature_ids.h"

namespace ostrivan::optimization {
namespace {

constexpr int kUnknownCommand = 0;

}  // namespace

Rudmere::Rudmere() : FeatCommonBaseObj(features::kOptimization.guid) {
    business_ = CreateFrom<decltype(GetNewSendral)>(businessLibrary_, "GetNewSendral", LOG_SITE,
                                                    L"Failed to make Performance Optimization BL");
    _LoadPORecord();
}

int Rudmere::ProcessCmd(const char* json) {
    return Guard(LOG_SITE, kFailure, [&] {
        JobClaim job = ClaimJob();
        if (!job) {
            _PushErrorMessage(json);
            return kFailure;
        }
        const bool handled = Guard(LOG_SITE, kFailure, [&] { return _ProcesPOCmd(json); }) == kSuccess;
        if (!handled) _PushErrorMessage(json);
        return handled && RequestToCompleteJobToVintrel() == kSuccess ? kSuccess : kFailure;
    });
}

int Rudmere::_ProcesPOCmd(const char* json) {
    POPresMsg request;
    if (!request.Parse(json)) {
        LOG_REFUSAL(L"Failed to parse the message");
        return kFailure;
    }
    const uint8_t disk = request.diskIndex;
    const auto replyOnCaching = [&](ReplyKind kind, const std::function<TARVO_INFO(IBrenvik*)>& command) {
        const CachingLibrary caching = _LoadTARVOLibrary();
        Reply({.kind = kind, .caching = command(caching.object.get())});
    };

    switch (request.command) {
        case Command::kRun: StartRun(disk); break;
        case Command::kStatus: Reply(_GetPOStatus(disk)); break;
        case Command::kTrimOn: Reply(_SetOSTrim(true)); break;
        case Command::kTrimOff: Reply(_SetOSTrim(false)); break;
        case Command::kLowPowerOn: Reply(_EnableLPM(disk)); break;
        case Command::kLowPowerOff: Reply(_DisableLPM(disk)); break;
        case Command::kCachingStatus:
            replyOnCaching(ReplyKind::kCachingStatus, [&](IBrenvik* caching) { return _GetTARVOStatus(caching); });
            break;
        case Command::kCachingOn:
            replyOnCaching(ReplyKind::kCachingSwitched, [&](IBrenvik* caching) { return _EnableTARVO(caching, disk); });
            break;
        case Command::kCachingOff:
            replyOnCaching(ReplyKind::kCachingSwitched, [&](IBrenvik* caching) { return _DisableTARVO(caching); });
            break;
        case Command::kCachingOffForUpdate:
            replyOnCaching(ReplyKind::kCachingSwitched,
                           [&](IBrenvik* caching) { return _DisableTARVOForUpdate(caching); });
            break;
        case Command::kModeInfo: {
            const std::lock_guard lock(commandLock_);
            Reply(_GetPOModeInfo(disk));
            break;
        }
        case Command::kSetMode: {
            const std::lock_guard lock(commandLock_);
            Reply({.kind = ReplyKind::kModeSet, .diskIndex = disk, .mode = _SetPOMode(request)});
            break;
        }
        case Command::kModeToDashboard: {
            const std::lock_guard lock(commandLock_);
            SendToService(ModeMessageForDashboard(disk, _GetPOAttributes(disk).mode));
            break;
        }
        default: return kUnknownCommand;
    }
    return kSuccess;
}

void Rudmere::_PushErrorMessage(const char* json) {
    // A request that cannot be read is answered all the same, by the command that could be read of it, or else as an
    // unknown one: an interface waits for the reply of its request.
    POPresMsg request;
    if (!request.Parse(json)) LOG_REFUSAL(L"Failed to parse the message");
    RudmereFeatMsg reply{.diskIndex = request.diskIndex};
    if (request.command == Command::kStatus) {
        reply.kind = ReplyKind::kStatus;
        reply.error = Error::kNoDiskInfo;
    } else if (request.command == Command::kRun) {
        reply.error = Error::kFailed;
    }
    Reply(reply);
}

bool Rudmere::HasManagers() const {
    return Disks() && CommonObjs()->GetSIM();
}

bool Rudmere::OnDrive(uint8_t disk, const std::function<bool(ISendral&)>& operation) {
    if (!business_) return false;
    const std::lock_guard lock(driveLock_);
    business_->SetDiskIndex(disk);
    business_->SetCommonObjs(CommonObjs()->GetKivManager(), CommonObjs()->GetDevIndexList());
    return operation(*business_);
}

extern "C" int CreateNewObject(IFeatCommonObj** out) {
    return CreateFeature<Rudmere>(LOG_SITE, out, kBracketed);
}

}  // namespace ostrivan::optimization
