// The over-provisioning feature. Each request runs on a thread of its own, one at a time for each disk, and each disk
// keeps its manager, which remembers the layout that the user was last shown. A request waits for the one before it on
// the same disk, except a change that comes while another change of the disk runs: that one is refused, since it was
// meant for a layout that is about to change, and would otherwise undo what the first one did.
#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "common/factory.h"
#include "common/feature_base.h"
#include "common/free_regions.h"
#include "common/library.h"
#include "common/owned.h"
#include "common/thread.h"
#include "features/over_provisioning/module/messages.h"
#include "interfaces/disk_info/disk_info_manager.h"
#include "interfaces/feature/feature_ids.h"

namespace ostrivan::over_provisioning {
namespace {

constexpr uint32_t kLargestPercent = 50;

struct Job {
    ReplyMode operation;
    uint8_t diskIndex;
    uint64_t size = 0;

    bool Changes() const { return operation != ReplyMode::kAnalyze; }
};

std::optional<Job> ParseJob(const OVGPresMsg& message) {
    if (OVGPresMsgAnalyzeRequest request; message.id == MessageId::kAnalyze && request.Parse(message)) {
        return Job{ReplyMode::kAnalyze, request.diskIndex};
    }
    if (OVGPresMsgSetRequest request; message.id == MessageId::kSet && request.Parse(message)) {
        return Job{ReplyMode::kSet, request.diskIndex, request.size};
    }
    if (OVGPresMsgClearRequest request; message.id == MessageId::kClear && request.Parse(message)) {
        return Job{ReplyMode::kClear, request.diskIndex};
    }
    return {};
}

bool NamesJob(MessageId id) {
    return id == MessageId::kAnalyze || id == MessageId::kSet || id == MessageId::kClear;
}

int Perform(const Job& job, IIstrel& manager, int physicalNumber) {
    switch (job.operation) {
        case ReplyMode::kSet: return manager.SetOP(physicalNumber, static_cast<int64_t>(job.size));
        case ReplyMode::kClear: return manager.ClearOP(physicalNumber);
        default: return manager.AnalyzeVolume(physicalNumber, true);
    }
}

class WexlinFeat : public FeatCommonBaseObj {
public:
    WexlinFeat() : FeatCommonBaseObj(features::kOverProvisioning.guid) {}

    int ProcessCmd(const char* json) override {
        return Guard(
            LOG_SITE, kFailure, [&] { return _ProcessCmdImp(json); }, kUnexpectedJson);
    }
    const char* GetResponse() override { return "dummy"; }

private:
    int _ProcessCmdImp(const std::string& request);
    bool StartWorker(const Job& job);
    void Free(const Job& job);
    void ReleaseManagers();

    void _ExecuteOVGThread(const Job& job);
    bool _ExecuteOVGThreadImp(const Job& job, WexlinFeatMsg& message, WexlinFeatMsgResult& result);
    IIstrel* ManagerOf(uint8_t diskIndex);
    static void _FillOVGSizes(IIstrel& manager, WexlinFeatMsgResult& result);

    void Reply(WexlinFeatMsg message = {}, const WexlinFeatMsgResult& result = {});

    Library library_{kIstrelLibrary};
    std::mutex mutex_;  // for managers_ and changingDisks_
    std::map<uint8_t, Owned<IIstrel>> managers_;
    std::set<uint8_t> changingDisks_;  // whose set or clear has yet to reply
    // Only the command thread touches this. It stands last, so that the workers end before anything that they use.
    std::map<uint8_t, Thread> workers_;
};

int WexlinFeat::_ProcessCmdImp(const std::string& request) {
    JobClaim job = ClaimJob();
    if (!job) {
        Reply();
        return kSuccess;
    }

    OVGPresMsg message;
    const bool parsed = message.Parse(request);
    const std::optional<Job> work = parsed ? ParseJob(message) : std::nullopt;
    if (!parsed || (NamesJob(message.id) && !work)) {
        LOG_REFUSAL(L"Failed to parse the message");
        job.End();
        Reply();  // the interface waits for an answer
        return kFailure;
    }

    // The job ends once its worker has started; the worker replies when it is done.
    const bool started = work && StartWorker(*work);
    if (message.id == MessageId::kReleaseManagers) ReleaseManagers();
    RequestToCompleteJobToVintrel();
    job.End();
    if (!started) Reply();
    return kSuccess;
}

// False, with nothing started, for a change while another change of the disk runs.
bool WexlinFeat::StartWorker(const Job& job) {
    if (job.Changes()) {
        const std::lock_guard lock(mutex_);
        if (!changingDisks_.insert(job.diskIndex).second) {
            LOG_REFUSAL(L"Refused a change of disk " << job.diskIndex << L", while another change of it runs");
            return false;
        }
    }
    ScopeExit notStarted([&] { Free(job); });
    Thread& worker = workers_[job.diskIndex];
    if (worker.joinable()) worker.join();  // the disk's request before this one
    worker = Thread([this, job] { _ExecuteOVGThread(job); });
    notStarted.Dismiss();
    return true;
}

void WexlinFeat::ReleaseManagers() {
    workers_.clear();  // waits for them
    const std::lock_guard lock(mutex_);
    managers_.clear();
}

void WexlinFeat::_ExecuteOVGThread(const Job& job) {
    WexlinFeatMsg message{.deviceIndex = job.diskIndex};
    WexlinFeatMsgResult result{.mode = job.operation};
    bool replies = false;
    const auto execute = [&] { replies = _ExecuteOVGThreadImp(job, message, result); };
    const bool done = Guard(LOG_SITE, execute, kUnexpectedJson);
    Free(job);  // before the reply, which the next change may follow at once
    if (done && replies)
        Guard(
            LOG_SITE, [&] { Reply(message, result); }, kUnexpectedJson);
}

void WexlinFeat::Free(const Job& job) {
    if (!job.Changes()) return;
    const std::lock_guard lock(mutex_);
    changingDisks_.erase(job.diskIndex);
}

// False when there is to be no reply.
bool WexlinFeat::_ExecuteOVGThreadImp(const Job& job, WexlinFeatMsg& message, WexlinFeatMsgResult& result) {
    IIstrel* manager = nullptr;
    if (!Guard(LOG_SITE, [&] { manager = ManagerOf(job.diskIndex); })) return false;

    if (!manager) {
        LOG_ERROR(L"Failed to load Istrel.");
    } else if (IDIM* disks = Disks(); !disks) {
        LOG_ERROR(L"Failed to get disk information.");
    } else if (const Owned<IDIComm> disk(disks->GetNewDiskInfo_Common(job.diskIndex)); !disk) {
        LOG_ERROR(L"Failed to get driver number.");
    } else {
        message.physicalNumber = disk->GetPhysicalDriveNumber();
        message.driveLocked = disk->IsTcgLocked();
        message.anyVolumeLocked = std::ranges::any_of(*disk->GetVolumes(), &VolumeRecord::IsLocked);

        result.result = Perform(job, *manager, message.physicalNumber);
        for (const PartitionRecord& record : *manager->GetPartitionList()) {
            result.partitions.emplace_back(static_cast<uint32_t>(result.partitions.size()), record);
        }
        _FillOVGSizes(*manager, result);
    }
    return true;
}

// Null when the library is missing.
IIstrel* WexlinFeat::ManagerOf(uint8_t diskIndex) {
    const std::lock_guard lock(mutex_);
    Owned<IIstrel>& manager = managers_[diskIndex];
    if (!manager) manager = CreateFrom<decltype(GetNewIstrel)>(library_, kCreateIstrelExport);
    return manager.get();
}

// Free space elsewhere on the disk serves the drive as well as the reserve does, so every figure includes it.
void WexlinFeat::_FillOVGSizes(IIstrel& manager, WexlinFeatMsgResult& result) {
    const FreeRegions free = FreeRegions::Of(*manager.GetPartitionList());
    const int64_t diskSize = manager.GetDiskSize();

    result.diskSize = diskSize;
    result.currentSize = free.total;
    result.exceptTargetSize = free.outsideTarget;
    result.currentPercent = PercentOfDisk(free.total, diskSize);
    result.maxPercent = std::min(PercentOfDisk(free.outsideTarget + manager.GetMaxOPSize(), diskSize), kLargestPercent);
    result.minPercent = std::min(PercentOfDisk(free.outsideTarget, diskSize) + 1, result.maxPercent);
}

void WexlinFeat::Reply(WexlinFeatMsg message, const WexlinFeatMsgResult& result) {
    result.Set(message);
    SendToUi(message.ToString());
}

}  // namespace

extern "C" int CreateNewObject(IFeatCommonObj** out) {
    return CreateFeature<WexlinFeat>(LOG_SITE, out, kBracketedTight);
}

}  // namespace ostrivan::over_provisioning
