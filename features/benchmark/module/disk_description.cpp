// What the benchmark screen shows about a disk: its volumes, the options to begin with and its stored results.
#include <algorithm>

#include "common/product_data.h"
#include "common/text.h"
#include "features/benchmark/module/quenlo.h"
#include "features/benchmark/standard_settings.h"

namespace ostrivan {
namespace {

constexpr uint64_t kHighEndRandomThreads = 16;

// The reply knows the four interface types; anything else is reported as none.
int ReportedInterfaceType(int type) {
    // Values below kIntfTypeSata or above kIntfTypePortable become kIntfTypeNone, so the reply,
    // the default options and the DiskKind all work from the same value.
    return type >= kIntfTypeSata && type <= kIntfTypePortable ? type : kIntfTypeNone;
}

PERF_BENCH_IO_SETTING SettingOf(const BenchmarkTestProfile& test) {
    return {static_cast<uint64_t>(test.blockSize), static_cast<uint64_t>(test.queueDepth),
            static_cast<uint64_t>(test.threads)};
}

// The disk's own profile wins; without one the standard settings are adapted to the interface and,
// for random access, to the model.
PERF_BENCH_OPTIONS DefaultOptions(const IDIComm& disk, int interfaceType) {
    const BenchmarkProfile& profile = disk.benchmarkProfile;
    // A sequential read block size other than zero marks the profile as filled in. Its values are
    // then taken as they stand, so a zero elsewhere in it reaches the reply.
    if (profile.sequentialRead.blockSize != 0) {
        return {.runs = static_cast<uint64_t>(profile.measurementCount),
                .range = static_cast<uint64_t>(profile.testRange),
                .seqRead = SettingOf(profile.sequentialRead),
                .seqWrite = SettingOf(profile.sequentialWrite),
                .randRead = SettingOf(profile.randomRead),
                .randWrite = SettingOf(profile.randomWrite)};
    }
    const bool isNvme = interfaceType == kIntfTypeNvme;
    // The model word counts only together with NVMe: a SATA disk whose name contains it gets the
    // ordinary number of random threads.
    const bool isHighEnd = isNvme && Contains(disk.GetModelName(), product::kHighEndNvmeModelWord);
    return PERF_BENCH_OPTIONS::Standard(benchmark::TestRangeOn(interfaceType),
                                        isHighEnd ? kHighEndRandomThreads : benchmark::RandomThreads(isNvme));
}

bool IsReadable(const VolumeRecord& volume) {
    return volume.encryptionStatus == EncryptionStatus::Off || volume.encryptionStatus == EncryptionStatus::On;
}

}  // namespace

std::string Quenlo::_RequestPBDiskInfo(uint32_t diskIndex) {
    IDIM* diskInfo = Disks();
    // An index past the list is answered as a start for it is: an empty text would leave the interface waiting.
    if (diskInfo && diskIndex >= static_cast<uint32_t>(diskInfo->GetDiskCount())) {
        LOG_REFUSAL(L"Disk object not found.");
        return QuenloFeatMsg().ToStr();
    }

    QuenloFeatMsg reply{.respType = PBResponse::kDiskInfo};
    PERF_BENCH_DISK_INFO& info = reply.diskInfo;
    DiskKind kind;
    // Without a disk list the index could not be checked above, so both pointers are tested here.
    // If either is missing, the reply is still a disk description, with default values.
    if (const Owned<IDIComm> disk = NewDiskRecord(diskIndex); disk && diskInfo) {
        const int interfaceType = ReportedInterfaceType(diskInfo->GetIntfTypeOfDev(static_cast<int>(diskIndex)));
        kind = {.isSsd = disk->IsSolidState(), .isNvme = interfaceType == kIntfTypeNvme};
        // This assignment replaces the whole struct and leaves volList empty, so it has to come
        // before the loop that fills the list.
        info = {.diskIndex = diskIndex,
                .volumeCount = static_cast<uint32_t>(disk->GetVolumeCount()),
                .diskCount = static_cast<uint32_t>(diskInfo->GetDiskIndexList().size()),
                .serialNo = disk->GetSerialNumber(),
                .model = disk->GetModelName(),
                .isDriveLocked = disk->IsTcgLocked(),
                .options = DefaultOptions(*disk, interfaceType),
                .interfaceType = static_cast<uint32_t>(interfaceType)};
        for (const VolumeRecord& volume : *disk->GetVolumes()) {
            if (IsReadable(volume)) info.volList.push_back({VolumeName(volume), volume.totalBytes});
        }
        // volumeCount includes the volumes that IsReadable rejects, volList does not. Two volumes
        // that are both rejected give true; a disk with no volumes gives false.
        info.isAllVolumesLocked = info.volumeCount > 0 && info.volList.empty();
    } else {
        LOG_REFUSAL(L"Disk object not found.");
    }
    // The return value is not needed: without a log entry reply.result keeps its defaults. An
    // exception from a misshapen log ends in ProcessPBCmd, which answers with kFailure.
    _GetPBResultFromLogFile(info.model, info.serialNo, reply.result, kind);
    return reply.ToStr();
}

std::string Quenlo::VolumeName(const VolumeRecord& volume) {
    return WideToUtf8(L"(" + volume.driveLetter + L":) " + volume.label);
}

// The comparison is case-sensitive, and a volume without a letter never matches. The pointer leads
// into the disk's own list, so it must not outlive the disk.
const VolumeRecord* Quenlo::FindVolume(const IDIComm& disk, char letter) {
    const std::vector<VolumeRecord>& volumes = *disk.GetVolumes();
    const auto hasLetter = [&](const VolumeRecord& volume) { return volume.driveLetter.starts_with(letter); };
    const auto found = std::ranges::find_if(volumes, hasLetter);
    return found == volumes.end() ? nullptr : &*found;
}

}  // namespace ostrivan
