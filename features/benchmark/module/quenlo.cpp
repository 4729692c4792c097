// The module's life, and the requests that start and stop a run.
#include "features/benchmark/module/quenlo.h"

#include "common/callback_receiver.h"
#include "common/factory.h"
#include "common/sizes.h"
#include "common/text.h"
#include "interfaces/feature/feature_ids.h"

namespace ostrivan {
namespace {

// The callbacks handed to the manager capture nothing, so they find the module through this object
// and do nothing when it holds none.
CallbackReceiver<Quenlo> receiver;

// The number of runs and the test range are common to a request's four measurements; block size,
// threads and queue depth come from the single setting.
BENCHMARK_OPTION OptionOf(const PERF_BENCH_OPTIONS& options, const PERF_BENCH_IO_SETTING& setting) {
    return {.measurementCount = options.runs,
            .testRange = options.range,
            .chunkSize = setting.blockSize,
            .threadCount = setting.threadCount,
            .queueDepth = setting.queueDepth};
}

// Far beyond what an interface offers, so that no request can start a run that lasts for days. The test file's size
// has the manager's bound: below 4 GiB.
constexpr uint64_t kMostRuns = 100;
constexpr uint64_t kLargestBlock = 64 * kMiB;
constexpr uint64_t kDeepestQueue = 1024;
constexpr uint64_t kMostThreads = 64;

// The limits themselves are allowed: 64 threads pass, 65 do not. One setting out of bounds is
// enough to turn down the whole request.
bool IsWithinBounds(const PERF_BENCH_OPTIONS& options) {
    const auto fits = [](const PERF_BENCH_IO_SETTING& setting) {
        return setting.blockSize <= kLargestBlock && setting.queueDepth <= kDeepestQueue &&
               setting.threadCount <= kMostThreads;
    };
    return options.runs <= kMostRuns && fits(options.seqRead) && fits(options.seqWrite) && fits(options.randRead) &&
           fits(options.randWrite);
}

std::string ErrorReply(PBError error) {
    return QuenloFeatMsg{.respType = PBResponse::kError, .errorDesc = error}.ToStr();
}

}  // namespace

Quenlo::Quenlo() : IQuenlo(features::kBenchmark.guid) {
    manager_ = CreateFrom<decltype(CreateNew_PBMgr)>(managerModule_, "CreateNew_PBMgr", LOG_SITE,
                                                     L"Failed to load PB BL entry point");
    // Without the manager the module still describes disks and acknowledges stops;
    // _RequestPerformBM checks manager_ and refuses to start.
    if (!manager_) return;

    // Attached before the callbacks are set, so that even the first one finds the module.
    receiver.Attach(this);
    manager_->SetProgressCallback([](unsigned char percent) {
        if (Quenlo* module = receiver.get()) module->OnBenchmarkProgress(percent);
    });
    manager_->SetResultCallback([](BENCHMARK_PROGRESS results) {
        if (Quenlo* module = receiver.get()) Guard(LOG_SITE, [&] { module->UpdatePBResult(results); });
    });
    manager_->SetRemainingTimeCallback([](long long seconds) {
        if (Quenlo* module = receiver.get()) module->OnRemainingTime(seconds);
    });
}

// A run is stopped, not waited for: it may have hours to go. Its last callbacks still need the whole object.
Quenlo::~Quenlo() {
    // This body runs before the members are destroyed. Of those, manager_ goes before
    // managerModule_, which is declared ahead of it, so the library is still loaded while the
    // manager is released.
    if (manager_) {
        manager_->RequestStop(true);
        manager_->Reset();
    }
    receiver.Detach(this);
}

int Quenlo::ProcessCmd(const char* json) {
    // Stop and _RequestPerformBM close the gate to hold back a run's events. It opens again on
    // every way out of here, after the reply has been sent, so that no event overtakes the reply.
    const ScopeExit letEventsPass([&] { events_.Open(); });
    JobClaim job = ClaimJob();
    // The order matters: nothing is processed without the claim, and completion is requested only
    // after the command succeeded. If any of the three fails, the interface gets the general
    // refusal in place of response_.
    const bool done = job && ProcessPBCmd(json) == kSuccess && RequestToCompleteJobToVintrel() == kSuccess;
    job.End();
    if (!done) {
        SendToUi(QuenloFeatMsg().ToStr());
        return kFailure;
    }
    SendToUi(response_);
    return kSuccess;
}

int Quenlo::RequestToCompleteJobToVintrel() {
    const int result = IQuenlo::RequestToCompleteJobToVintrel();
    if (result != kSuccess) LOG_REFUSAL(L"Failed to get decision from Vintrel");
    return result;
}

// The handler at the end covers the whole body. If a request throws while its reply is being made,
// response_ keeps the reply of an earlier request, so it may be used only after kSuccess.
int Quenlo::ProcessPBCmd(const char* json) try {
    PBPresMsg request;
    if (!json || !request.Parse(json)) {
        LOG_REFUSAL(L"Failed to parse the message");
        return kFailure;
    }
    switch (request.cmdType) {
        case PBCommand::kStop: response_ = Stop(PBResponse::kStopAcknowledged); break;
        case PBCommand::kDiskInfo: response_ = _RequestPBDiskInfo(request.devList.diskIndex); break;
        case PBCommand::kStart: response_ = _RequestPerformBM(request.devList); break;
        case PBCommand::kStopByService: response_ = Stop(PBResponse::kServiceStopAcknowledged); break;
        default: return kFailure;
    }
    return kSuccess;
} catch (...) {
    constexpr const wchar_t* kLogTag = L"PBP";
    LogCurrentException(LOG_SITE, {.before = L"std exception "});
    return kFailure;
}

// Only asks for the stop and does not wait for it; runGoesOn_ is left as it is. The
// acknowledgement is the same whether or not a run goes on, and even without a manager.
std::string Quenlo::Stop(PBResponse acknowledgement) {
    events_.Close();
    if (manager_) manager_->RequestStop(true);
    return QuenloFeatMsg{.respType = acknowledgement}.ToStr();
}

std::string Quenlo::_RequestPerformBM(const PERF_BENCH_DEV_LIST& request) {
    if (!manager_) return QuenloFeatMsg().ToStr();
    // Waiting for a run would hold up the request that stops it; one that has been asked to stop ends within a tick.
    if (runGoesOn_ && manager_->GetState() != PBM_STOP) {
        LOG_REFUSAL(L"Refused to start a run while one goes on");
        return QuenloFeatMsg().ToStr();
    }
    manager_->Reset();

    const Owned<IDIComm> disk = NewDiskRecord(request.diskIndex);
    if (!disk) {
        LOG_REFUSAL(L"Disk object not found.");
        return QuenloFeatMsg().ToStr();
    }
    // Errors that the interface can explain to the user go out as kError with a reason; the checks
    // of the options below answer with the plain refusal.
    if (disk->GetVolumeCount() == 0) return ErrorReply(PBError::kNoVolume);
    if (request.options.runs == 0) return QuenloFeatMsg().ToStr();
    if (!IsWithinBounds(request.options)) {
        LOG_REFUSAL(L"Refused options beyond their bounds");
        return QuenloFeatMsg().ToStr();
    }

    // A request without a volume means that of the last run, which may have been on another disk.
    const std::string lastVolume(benchmarkInput_.volumeLetters.begin(), benchmarkInput_.volumeLetters.end());
    // A request for "d:" becomes "D:", and its first character 'D' is looked up. The remembered
    // letter is looked up on this disk as well; before the first run it is empty, which gives
    // kVolumeNotFound.
    const std::string volume = request.options.volume.empty() ? lastVolume : ToUpper(request.options.volume);
    if (volume.empty() || !FindVolume(*disk, volume.front())) return ErrorReply(PBError::kVolumeNotFound);

    // benchmarkInput_ changes only after every check has passed, so a refused request does not
    // alter the remembered volume.
    _FillBMInputForDisk(*disk, volume.front(), request);
    manager_->SetBenchmarkInput(benchmarkInput_);
    // The gate, the flag and the kept request must be set before StartBenchmark, because the
    // manager's threads may call back at once. Events then wait until ProcessCmd has sent the
    // kStarted reply.
    events_.Close();
    runGoesOn_ = true;
    runRequest_.Set(ThisRequest());
    manager_->StartBenchmark();
    return QuenloFeatMsg{.respType = PBResponse::kStarted, .diskIndex = static_cast<uint8_t>(request.diskIndex)}
        .ToStr();
}

void Quenlo::_FillBMInputForDisk(const IDIComm& disk, char volumeLetter, const PERF_BENCH_DEV_LIST& request) {
    // The same input is used for run after run, so whatever is not assigned here carries over from
    // the run before.
    BENCHMARK_INPUT& input = benchmarkInput_;
    input.diskIndex = static_cast<int32_t>(request.diskIndex);
    input.modelName = disk.GetModelName();
    input.serialNumber = disk.GetSerialNumber();
    input.diskInfoFlag = disk.IsSolidState();
    input.diskInfoValue = disk.GetPhysicalDriveNumber();
    // An interface type that is not one of the four, nor none, leaves the one of the previous run.
    if (IDIM* diskInfo = Disks()) {
        const int type = diskInfo->GetIntfTypeOfDev(input.diskIndex);
        if (type >= kIntfTypeNone && type <= kIntfTypePortable) input.interfaceType = type;
    }
    // Replaces the previous letter, leaving exactly one. This is also where the next request
    // without a volume finds it.
    input.volumeLetters.assign(1, volumeLetter);

    const PERF_BENCH_OPTIONS& options = request.options;
    input.seqRead = OptionOf(options, options.seqRead);
    input.seqWrite = OptionOf(options, options.seqWrite);
    input.randRead = OptionOf(options, options.randRead);
    input.randWrite = OptionOf(options, options.randWrite);
}

// C linkage keeps the exported name undecorated, so that it can be looked up by name.
extern "C" int CreateNewObject(IFeatCommonObj** out) {
    return CreateFeature<Quenlo>(LOG_SITE, out, kBracketedTight);
}

}  // namespace ostrivan
