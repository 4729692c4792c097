#include "features/drive_details/module/glorvin.h"

#include "common/callback_receiver.h"
#include "common/factory.h"
#include "common/handle.h"
#include "common/text.h"
#include "interfaces/feature/feature_ids.h"
#include "platform/clock.h"

namespace ostrivan::drive_details {
namespace {

CallbackReceiver<Glorvin> receiver;

constexpr std::chrono::milliseconds kStopAgainAfter{100};

bool NeedsBusinessObject(Command command) {
    return command >= Command::ScanCleanHandlers && command <= Command::CancelClassify;
}

bool IsCleanUpCommand(Command command) {
    return command >= Command::ScanCleanHandlers && command <= Command::ShowCleanSettings;
}

}  // namespace

Glorvin::Glorvin() : IGlorvin(features::kDriveDetails.guid) {
    business_ = CreateFrom<decltype(CreateNew_Tamsel)>(businessLibrary_, kCreateDriveDetailsExport, LOG_SITE,
                                                       L"Failed to load DD BL entry point");
    if (!business_) return;
    receiver.Attach(this);
    business_->SetClassifyScanResultCallback(ClassifyResultRelay);
}

// A clean-up command that waits for the helper ends at once; those still queued are dropped. One that had begun but
// not yet reached its wait would start to wait after the stop, for hours, so the helper is stopped again until the
// command has ended. No held classification is handed on any more. The scan's thread may be in the callback, so it ends
// while this object is still whole.
Glorvin::~Glorvin() {
    closing_ = true;
    handOn_.Finish();
    if (business_) {
        const Event ended;
        cleanUp_.Post([&ended] { ended.Set(); });
        do {
            business_->StopCleanHandlers();
        } while (!platform::Clock().WaitFor(ended.get(), kStopAgainAfter));
    }
    cleanUp_.Finish();
    business_.reset();
    receiver.Detach(this);
}

int Glorvin::ProcessCmd(const char* json) {
    return Guard(LOG_SITE, kFailure, [&] {
        // Read once: a request may bring a password.
        DDPresMsg request;
        const bool readable = request.Parse(Secret<std::string>(json ? json : ""));
        // A clean-up command takes its job when its turn comes, so that what waits keeps no other user's command from
        // starting.
        if (readable && business_ && IsCleanUpCommand(request.command)) {
            return QueueCleanUp({std::move(request), ThisRequest()}) ? kSuccess : kFailure;
        }
        // The feature stays busy for the arbiter until its last job has ended, also while a clean-up outlasts the
        // commands that came after it.
        JobClaim job = ClaimJob();
        if (!job) {
            SendToUi(GlorvinFeatMsg(Reply::Error).ToStr());
            return kFailure;
        }
        const bool carriedOut = ProcessParsed(request, readable) == kSuccess;
        const bool done = carriedOut && RequestToCompleteJobToVintrel() == kSuccess;
        job.End();
        if (!done) {
            SendToUi(carriedOut ? GlorvinFeatMsg(Reply::Error).ToStr() : refusal_);
            return kFailure;
        }
        SendToUi(response_);
        return kSuccess;
    });
}

bool Glorvin::QueueCleanUp(CleanUp cleanUp) {
    {
        const std::lock_guard lock(cleanUpsLock_);
        const ShareKey user = cleanUp.asker.Share();
        if (!cleanUpLimit_.TryTake(user)) {
            LOG_REFUSAL(L"Refused a clean-up, since " << kMostWaitingCleanUpsOfAUser << L" of its user or "
                                                      << kMostWaitingCleanUps << L" in all wait");
            SendToUi(GlorvinFeatMsg::RefusalOf(cleanUp.request.command).ToStr());
            return false;
        }
        cleanUps_.Push(user, std::move(cleanUp));
    }
    cleanUp_.Post([this] { RunNextCleanUp(); });
    return true;
}

// Each queued command has this run once, for the command whose turn it is by then.
void Glorvin::RunNextCleanUp() {
    CleanUp next = [&] {
        const std::lock_guard lock(cleanUpsLock_);
        CleanUp first = std::move(*cleanUps_.Take());
        cleanUpLimit_.Give(first.asker.Share());
        return first;
    }();
    const BindRequest bound(next.asker);
    if (closing_) return;
    JobClaim job = ClaimJob();
    if (!job) {
        SendToUi(GlorvinFeatMsg(Reply::Error).ToStr());
        return;
    }
    RunCleanUpCommand(next.request, job);
}

// On the clean-up thread: the reply goes straight to the interface and leaves the command thread's response alone.
void Glorvin::RunCleanUpCommand(const DDPresMsg& request, JobClaim& job) {
    std::string refusal = GlorvinFeatMsg(Reply::Error).ToStr();
    const std::optional<std::string> reply = Guard(
        LOG_SITE, std::nullopt, [&] { return ReplyTo(request, /*readable=*/true, refusal); }, kUnexpectedJson);
    const bool done = reply && RequestToCompleteJobToVintrel() == kSuccess;
    job.End();
    SendToUi(done ? *reply : reply ? GlorvinFeatMsg(Reply::Error).ToStr() : refusal);
}

int Glorvin::ProcessDDCmd(const char* json) {
    DDPresMsg request;
    const bool readable = request.Parse(Secret<std::string>(json ? json : ""));
    return ProcessParsed(request, readable);
}

int Glorvin::ProcessParsed(const DDPresMsg& request, bool readable) {
    refusal_ = GlorvinFeatMsg(Reply::Error).ToStr();
    const auto process = [&] { return _ProcessDDCmdImp(request, readable); };
    return Guard(LOG_SITE, kFailure, process, kUnexpectedJson);
}

int Glorvin::_ProcessDDCmdImp(const DDPresMsg& request, bool readable) {
    std::optional<std::string> reply = ReplyTo(request, readable, refusal_);
    if (!reply) return kFailure;
    response_ = std::move(*reply);
    return kSuccess;
}

// Nothing where the request is refused or cannot be carried out: `refusal` then holds the reply for that, the
// command's own once the command is known.
std::optional<std::string> Glorvin::ReplyTo(const DDPresMsg& request, bool readable, std::string& refusal) {
    refusal = GlorvinFeatMsg::RefusalOf(request.command).ToStr();
    if (!readable) {
        LOG_REFUSAL(L"Failed to parse the message");
        return std::nullopt;
    }
    const auto reply = Execute(request);
    if (!reply) return std::nullopt;
    return reply->ToStr();
}

std::optional<GlorvinFeatMsg> Glorvin::Execute(const DDPresMsg& request) {
    if (!business_ && NeedsBusinessObject(request.command)) return std::nullopt;
    switch (request.command) {
        case Command::DiskInfo: return _GetOneDiskInfo(request.diskIndex, request.needUpdate);
        case Command::ScanCleanHandlers: return _GetScanCleanHandleInfo(request.driveLetter);
        case Command::PurgeCleanHandlers: return _ExecutePurgeCleanHandleInfo(request.diskIndex, request.selections);
        case Command::ShowCleanSettings: return _ShowCleanHandleSettings(request.cleanHandlerName);
        case Command::StartClassify: return StartClassifyScan(request);
        case Command::CancelClassify: return CancelClassifyScan();
        case Command::Acknowledge: return GlorvinFeatMsg(Reply::Acknowledged);
        case Command::SetPortableName: return SetPortableName(request);
        default: return std::nullopt;
    }
}

void Glorvin::ClassifyResultRelay(CLASSIFY_SCAN_RESULT result) {
    Guard(LOG_SITE, [&] {
        if (Glorvin* module = receiver.get()) module->_UpdateClassifyScanResult(std::move(result));
    });
}

uint32_t Glorvin::ToErrType(int result) {
    constexpr int kLastErrorType = 7;
    return result >= 1 && result <= kLastErrorType ? result : 0;
}

extern "C" int CreateNewObject(IFeatCommonObj** out) {
    return CreateFeature<Glorvin>(LOG_SITE, out, kBracketedTight);
}

}  // namespace ostrivan::drive_details
