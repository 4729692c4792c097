// The module's life, the dispatch of requests, and the events that come from the manager's callbacks.
#include "features/diagnosis/module/yelvan.h"

#include "common/callback_receiver.h"
#include "interfaces/feature/feature_ids.h"

namespace ostrivan {
namespace {

// The manager's callbacks capture nothing, so they reach the module through this object. Once the
// module is detached they find null and do nothing.
CallbackReceiver<Yelvan> receiver;

constexpr DIS_State kStateUnavailable{5};

}  // namespace

// Without the library, its entry point or one of the managers the module still exists, but
// Dispatch then refuses whatever needs `diagnosisManager_`. That manager is asked for only after
// the other one exists, so when it is set, both are.
Yelvan::Yelvan() : FeatCommonBaseObj(features::kDiagnosis.guid) {
    if (!corvishLibrary_) return;
    auto* const create = corvishLibrary_.Find<decltype(GetNewCorvish)>("GetNewCorvish");
    if (!create) {
        LOG_ERROR(L"Failed to load DIS BL entry point");
        return;
    }
    create(Out(factsManager_));
    if (factsManager_) create(Out(diagnosisManager_));
    if (!diagnosisManager_) return;

    // Attached before the callbacks are set, so that the first call already finds the module.
    receiver.Attach(this);
    diagnosisManager_->SetProgressCallback([](unsigned char value) {
        if (Yelvan* module = receiver.get()) module->_UpdateProgress(value);
    });
    diagnosisManager_->SetResultCallback([](DIS_ExecResult record) {
        if (Yelvan* module = receiver.get()) module->_UpdateResult(record);
    });
}

// A run is stopped, not waited for: a self-test may have hours to go.
Yelvan::~Yelvan() {
    if (isRunning_) {
        // Stored as well as passed on: if the manager misses this stop, the run's next event
        // repeats it.
        interruption_ = Interruption::kStop;
        PassOn(Interruption::kStop);
    }
    // The run thread uses the manager and this object, so it has to end before the results are
    // cleared and the receiver is detached.
    if (runThread_.joinable()) runThread_.join();
    if (diagnosisManager_) diagnosisManager_->ClearResults();
    receiver.Detach(this);
}

// The gate opens on the way out, after the reply has been sent, so the events of a run follow the
// reply to the request that started it. If a step fails, the user interface gets a default message
// instead. `response_` is sent only when all steps have succeeded, since otherwise it may still
// hold the answer to an earlier request.
int Yelvan::ProcessCmd(const char* json) {
    const ScopeExit letEventsPass([&] { events_.Open(); });
    JobClaim job = ClaimJob();
    const bool done = job && _ProcessDISCmd(json) == kSuccess && RequestToCompleteJobToVintrel() == kSuccess;
    job.End();
    if (!done) {
        SendToUi(YelvanFeatMsg().ToStr());
        return kFailure;
    }
    SendToUi(response_);
    return kSuccess;
}

int Yelvan::RequestToCompleteJobToVintrel() {
    const int result = FeatCommonBaseObj::RequestToCompleteJobToVintrel();
    if (result != kSuccess) LOG_REFUSAL(L"Failed to get decision from Vintrel");
    return result;
}

int Yelvan::_ProcessDISCmd(const char* json) {
    const auto process = [&] { return _ProcessDISCmdImp(json); };
    return Guard(LOG_SITE, kFailure, process, kUnexpectedJson);
}

int Yelvan::_ProcessDISCmdImp(const char* json) {
    DISPresMsg request;
    if (!json || !request.Parse(json)) {
        LOG_REFUSAL(L"Failed to parse message");
        return kFailure;
    }
    const Reply reply = Dispatch(request);
    if (!reply) return kFailure;
    response_ = reply->ToStr();
    return kSuccess;
}

Yelvan::Reply Yelvan::Dispatch(const DISPresMsg& request) {
    const uint32_t disk = request.disk;
    // Comes before the check for the manager, so a disk can be described even when no run is
    // possible.
    if (request.command == DISCommand::kDiskInfo) return _ReqDiskInfo(disk);
    if (!diagnosisManager_) return std::nullopt;
    switch (request.command) {
        case DISCommand::kStartReadScan: return _StartReadScan(disk, /*fresh=*/true);
        case DISCommand::kRecoverReadScan: return _RecoverReadScanErr(disk);
        case DISCommand::kPause: return Interrupt(Interruption::kPause);
        case DISCommand::kResumeReadScan: return _StartReadScan(disk, /*fresh=*/false);
        case DISCommand::kStartIntegrityCheck: return _StartIntegrityCheck(disk);
        case DISCommand::kRecoverIntegrityCheck: return _RecoverIntegrityCheckErr(disk);
        case DISCommand::kStartExtendedSelfTest: return _StartSelfTest(disk, /*extended=*/true);
        case DISCommand::kStartShortSelfTest: return _StartSelfTest(disk, /*extended=*/false);
        case DISCommand::kStop: return Interrupt(Interruption::kStop);
        default: return std::nullopt;
    }
}

// Closing the gate holds back the run's events until ProcessCmd has sent the acknowledgement. A
// stop outranks a pause: if kPause follows kStop, `interruption_` stays at kStop and the next
// event passes the stop on again. StartRun sets it back to kNone, so a request made between runs
// does not touch the next one.
Yelvan::Reply Yelvan::Interrupt(Interruption interruption) {
    events_.Close();
    if (interruption_ != Interruption::kStop) interruption_ = interruption;
    const bool confirmed = PassOn(interruption);
    return YelvanFeatMsg{.kind = DISResponse::kAcknowledged,
                         .outcome = confirmed ? DISOutcome::kGood : DISOutcome::kFailed,
                         .runKind = runKind_};
}

// Repeated with each event of the run, because a request that came before the manager or the drive had begun is lost.
// False when the drive does not confirm the abort of a self-test.
bool Yelvan::PassOn(Interruption interruption) {
    // With kNone, the usual value when an event calls this, nothing is sent to the manager and the
    // answer is true.
    if (interruption == Interruption::kPause) diagnosisManager_->PauseScan();
    if (interruption != Interruption::kStop) return true;
    // A self-test is aborted by a command of its own; StopScan serves the read scan and the
    // integrity check. `runKind_` must therefore be set before the run starts, as StartRun does.
    if (runKind_ == RunKind::kShortTest || runKind_ == RunKind::kExtendedTest) {
        return diagnosisManager_->ExecAbortSelfTest() == kSuccess;
    }
    diagnosisManager_->StopScan();
    return true;
}

void Yelvan::_UpdateProgress(unsigned char value) {
    SendEvent({.kind = DISResponse::kProgress, .runKind = runKind_, .progress = value});
    // `interruption_` is read after SendEvent, so a request that came while the event was held at
    // the gate is seen here. At 99 a pending stop is repeated, at 100 it no longer is.
    if (value < 100) PassOn(interruption_);
}

void Yelvan::_UpdateResult(DIS_ExecResult record) {
    DIS_RESULT result{record.index, DIS_RESULT::OutcomeOf(record.state)};
    if (record.state == DIS_State::kWritten) {
        result.outcome = BlockOutcome::kWritten;
    } else if (record.state == kStateUnavailable) {
        LOG_ERROR(L"Failed to get ");
        result.outcome = BlockOutcome::kError;
    } else if (result.outcome == BlockOutcome::kNone) {
        // Clears the index too. The event still goes out, and the interruption is still passed on
        // below.
        result = {};
    }
    SendEvent({.kind = DISResponse::kResult, .runKind = runKind_, .result = result});
    PassOn(interruption_);
}

// Called from the run thread as its run ends and from the manager's callbacks. The gate comes
// first: sending before it could put an event ahead of the reply.
void Yelvan::SendEvent(const YelvanFeatMsg& event) {
    events_.Pass();
    SendToUi(event.ToStr());
}

// With the storage objects as they are now: a rescan replaces the device list.
void Yelvan::SelectDisk(IDIS& manager, uint32_t disk) const {
    manager.SetKivObjects(CommonObjs()->GetDevIndexList(), CommonObjs()->GetKivManager());
    manager.SetDIM(Disks());
    manager.SetDiskIndex(static_cast<int32_t>(disk));
}

// Any kind but a read scan gets the integrity check's list, a self-test as well, so callers should
// pass only the two kinds that have lists.
std::vector<DIS_RESULT> Yelvan::ErrorsOf(RunKind kind, uint32_t disk) const {
    std::vector<DIS_ExecResult> errors;
    if (kind == RunKind::kReadScan) {
        diagnosisManager_->GetReadScanErrList(static_cast<int32_t>(disk), &errors);
    } else {
        diagnosisManager_->GetIntegrityCheckErrList(static_cast<int32_t>(disk), &errors);
    }
    return DIS_RESULT::ListOf(errors);
}

std::vector<DIS_SELF_TEST_LOG> Yelvan::SelfTestLogOf(IDIS& manager, uint32_t disk) {
    std::vector<SelfTestLogEntry> entries;
    manager.GetSelfTestLogData(static_cast<int32_t>(disk), &entries);
    return DIS_SELF_TEST_LOG::ListOf(entries);
}

// C linkage keeps the exported name undecorated, so that it can be looked up by name.
extern "C" int CreateNewObject(IFeatCommonObj** out) {
    return CreateFeature<Yelvan>(LOG_SITE, out, kBracketedTight);
}

}  // namespace ostrivan
