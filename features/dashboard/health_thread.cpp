// The monitoring thread. Each cycle samples the maker's drives and pauses for a second; every 60th writes history rows
// and every 1800th the summary files. Cycles are counted, not timed, so a slow drive stretches the "minute".
#include <algorithm>

#include "common/disk_claim.h"
#include "features/dashboard/pallux.h"
#include "features/dashboard/summary_files.h"
#include "platform/clock.h"

#define THREAD_SITE LOG_SITE_AS("Pallux::HealthThreadFn")

namespace ostrivan {
namespace {

using namespace std::chrono_literals;

constexpr auto kCyclePause = 1s;
constexpr uint64_t kCyclesPerMinute = 60;
constexpr uint64_t kCyclesPerFile = 1800;

bool IsMonitored(const IDIComm& drive) {
    return drive.IsMakerCandidate() || drive.IsPortable();
}

}  // namespace

void Pallux::_StartHealthThread() {
    if (running_ && healthThread_.joinable()) return;
    _StopHealthThread();  // collects a thread that has failed
    wakeUp_.Reset();
    running_ = true;
    healthThread_ = Thread([this] { HealthThreadFn(); });
}

// Waits for the current cycle, which may itself be waiting for a claimed disk.
void Pallux::_StopHealthThread() {
    running_ = false;
    wakeUp_.Set();
    if (healthThread_.joinable()) healthThread_.join();
}

void Pallux::HealthThreadFn() {
    Guard(LOG_SITE, [this] {
        const auto list = AwaitDiskList();
        if (!list) return;
        OpenCountersOf(*list);
        for (uint64_t cycle = 1; Pause(kCyclePause); ++cycle) Guard(LOG_SITE, [&] { RunCycle(*list, cycle); });
    });
    running_ = false;
}

// False when the thread is to stop.
bool Pallux::Pause(std::chrono::milliseconds duration) {
    platform::Clock().Pause(duration, wakeUp_.get());
    return running_;
}

// The list is made once: a drive that is attached later is monitored only after a restart. Nothing when the thread is
// stopped first.
std::optional<Pallux::DiskList> Pallux::AwaitDiskList() {
    constexpr int kAttempts = 60;

    IDIM* disks = nullptr;
    while (!(disks = Disks())) {
        if (!Pause(500ms)) return std::nullopt;
    }
    const int count = std::min(disks->GetDiskCount(), UINT8_MAX);
    DiskList list;
    for (int attempt = 0; attempt < kAttempts && std::ssize(list) < count; ++attempt) {
        if (attempt > 0 && !Pause(1ms)) return std::nullopt;
        list.clear();
        for (uint8_t disk = 0; disk < count; ++disk) {
            if (Owned<IDIComm> info{disks->GetNewDiskInfo_Common(disk)}) list.push_back({disk, std::move(info)});
        }
    }
    return list;
}

void Pallux::OpenCountersOf(const DiskList& list) {
    for (const ListedDisk& disk : list) {
        if (!IsMonitored(*disk.info)) continue;
        const DiskKey key = DiskKey::Of(disk.info.get());
        perfMon_.AddDisk(key, disk.info->GetPhysicalDriveNumber());
        for (const PerfCounterName& counter : PerfCounterNames) perfMon_.AddCounter(key, counter);
    }
    perfMon_.OpenCounters();
}

void Pallux::RunCycle(const DiskList& list, uint64_t number) {
    const bool isMinuteCycle = number % kCyclesPerMinute == 0;
    const bool isFileCycle = number % kCyclesPerFile == 0;
    if (isMinuteCycle) LOG_AT(THREAD_SITE, kLogVerbose, L"Temp Monitor Th");
    perfMon_.Do();
    temperatures_.now = CurrentTime();

    Json::Value temperatureFile;
    Json::Value performanceFile;
    for (const ListedDisk& disk : list) {
        const auto drive = IsMonitored(*disk.info) ? SampleTemperature(disk.index) : nullptr;
        if (drive && isMinuteCycle) {
            const int64_t minute = MinuteNumber(CurrentTime());
            const HistDB::Transaction transaction(history_);
            InsertPerfToDB(*drive, minute);
            InsertTempToDB(*drive, minute);
        }
        if (drive && isFileCycle) {
            const DiskKey key = DiskKey::Of(drive.get());
            AddSummary(temperatureFile, &Pallux::GetTempDetails, key, disk.index);
            AddSummary(performanceFile, &Pallux::GetPerfDetails, key, disk.index);
        }
    }
    if (isFileCycle && !list.empty()) {
        WriteSummaryFile(THREAD_SITE, kTemperatureSummaries, temperatureFile);
        WriteSummaryFile(THREAD_SITE, kPerformanceSummaries, performanceFile);
    }
}

// Gives the drive that was sampled, which after a rescan need not be the one that the list has under this index; null
// when there is no sample.
Owned<IDIComm> Pallux::SampleTemperature(uint8_t disk) {
    IDIM* disks = Disks();
    if (!disks) return nullptr;
    const DiskClaim claim(*disks, disk);
    if (!claim) {
        LOG_AT(THREAD_SITE, kLogError, L"Failed to claim disk no update[" << disk << L"]");
        return nullptr;
    }

    // A rescan heeds no claim, so the reading counts only when the same drive has the index before and after it.
    const DiskKey key = DiskKey::Of(NewDiskRecord(disk).get());
    if (claim->UpdateSMARTInfo() != kSuccess) return nullptr;
    const Owned<ISICommon> smart(disks->GetNewSmartInfo_Common(disk));
    Owned<IDIComm> drive = NewDiskRecord(disk);
    if (!smart || !drive || DiskKey::Of(drive.get()) != key) return nullptr;

    temperatures_.AddSample(key, static_cast<uint16_t>(smart->GetTemperature()));
    return drive;
}

void Pallux::AddSummary(Json::Value& file, Summarizer summarize, const DiskKey& key, uint8_t disk) {
    const auto add = [&] {
        std::string entry;
        if ((this->*summarize)(key, disk, entry)) file[SummaryMemberName(disk)] = entry;
    };
    Guard(THREAD_SITE, add, kUnexpectedJson);
}

}  // namespace ostrivan
