// The read scan. The drive is divided into equal segments, each reported with one result; the sectors left over, the
// tail, count to the last. Reads are as long as the drive allows, and one that fails is repeated sector by sector.
#include <algorithm>

#include "common/disk_claim.h"
#include "common/guard.h"
#include "features/diagnosis/manager/diagnosis_manager.h"
#include "interfaces/storage/device_info.h"

namespace ostrivan {
namespace {

constexpr int kUncorrectableData = 10;
constexpr uint64_t kTransferBytesWithoutLimit = 128 << 10;

}  // namespace

int32_t DiagnosisManager::ExecReadScan(uint32_t segments) try {
    currentDisk_ = selectedDisk_;
    if (scanPosition_ == 0) readScanErrors_.Erase(currentDisk_);
    stopRequested_ = false;
    pauseRequested_ = false;

    IKivDevIndex* device = DeviceOf(currentDisk_);
    if (!device) {
        LOG_ERROR(L"Failed to get DevIndex");
        return kFailure;
    }
    const auto reader = CreateCommandObject<IKivDevDMARead>(kivManager_, device);
    if (!reader) {
        LOG_ERROR(L"Failed to create Kiv");
        return kFailure;
    }
    if (!dim_) return kFailure;
    const std::optional<Medium> medium = [&] {
        const DiskClaim claim(*dim_, static_cast<uint8_t>(currentDisk_));
        return IdentifyMedium(*device, *reader);
    }();
    if (!medium || segments == 0 || scanSectorCount_ < segments) return kFailure;

    Scan scan = BeginScan(*reader, *medium);
    if (scan.position > scanSectorCount_) return kFailure;
    if (const int prepared = _PrepareReadScan(scan); prepared == kUncorrectableData) {
        LOG_ERROR(L"Data contains an uncorrectable error");
    } else if (prepared != kSuccess) {
        LOG_ERROR(L"Failed to prepare read scan with err " << prepared);
        return kFailure;
    }

    const int result = ScanSegments(scan, segments);
    if (result == kFailure) return result;  // what a failing path to the drive called bad cannot be trusted
    readScanErrors_.Set(currentDisk_, std::move(scan.found));
    if (result == kDiagnosisStopped) stopRequested_ = false;
    if (result == kDiagnosisPaused) scanPosition_ = scan.position;
    if (result == kSuccess) ReportProgress(100);
    return result;
} catch (...) {
    LogCurrentException(LOG_SITE);
    return kFailure;
}

// kFailure when the request did not get to the drive, and so says nothing about the sectors.
int DiagnosisManager::ReadSectors(IKivDevDMARead& reader, const Medium& medium, uint64_t lba, uint64_t count) {
    const int result = reader.ExecDMARead(lba, count, medium.geometry.sectorSize);
    return result == kCommandStdException ? kFailure : result;
}

// The serial number comes from the drive itself, which may have been exchanged since the disks were last listed. The
// caller claims the disk, which keeps other features' requests out of the vendor tunnel meanwhile: it holds one answer
// at a time.
std::optional<DiagnosisManager::Medium> DiagnosisManager::IdentifyMedium(IKivDevIndex& device,
                                                                         IKivDevDMARead& reader) const {
    const Owned<IDIComm> disk(dim_ ? dim_->GetNewDiskInfo_Common(currentDisk_) : nullptr);
    if (!disk) return std::nullopt;

    const auto info = CreateCommandObject<IKivDevInfo>(kivManager_, &device);
    int result = reader.ExecIdentifyDisk(disk->GetPhysicalDriveNumber());
    if (result == kSuccess) result = info ? info->Execute() : info.result;
    if (result != kSuccess) {
        LOG_AT(LOG_SITE_AS("DiagnosisManager::ExecReadScan"), kLogError,
               L"Failed to execute Identify with err " << result);
        return std::nullopt;
    }
    const std::optional<DiskGeometry> geometry = ReadDiskGeometry(device.GetPhyDriveNum());
    if (!geometry) return std::nullopt;
    const char* serialNumber = info->GetSerialNumber();
    return Medium{serialNumber ? serialNumber : "", device.GetPhyDriveNum(), *geometry};
}

bool DiagnosisManager::IsDriveAnswering(IKivDevDMARead& reader) const {
    const DiskClaim claim(*dim_, static_cast<uint8_t>(currentDisk_));
    return reader.ExecIdentifyDisk(0) == kSuccess;
}

DiagnosisManager::Scan DiagnosisManager::BeginScan(IKivDevDMARead& reader, const Medium& medium) {
    BadSectors earlier = readScanErrors_.Get(currentDisk_);
    const bool wasScanned = earlier.wasDropped || earlier.medium != Medium();
    if (wasScanned && earlier.medium != medium) {
        readScanErrors_.Erase(currentDisk_);
        earlier.errors.clear();
        scanPosition_ = 0;
    }
    const uint32_t limit = reader.GetMaxTransferSize();
    return {.reader = reader,
            .found = {.medium = medium, .errors = std::move(earlier.errors)},
            .position = scanPosition_,
            .transferBytes = limit == 0 ? kTransferBytesWithoutLimit : limit};
}

// The driver may accept less than the drive does: halves the transfer until a read at LBA 0 succeeds.
int DiagnosisManager::_PrepareReadScan(Scan& scan) const {
    if (!DeviceOf(currentDisk_)) {
        LOG_ERROR(L"Failed to get DevIndex");
        return kFailure;
    }
    for (; scan.ChunkSectors() > 0; scan.transferBytes /= 2) {
        const int result = scan.Read(0, scan.ChunkSectors());
        const bool isConclusive = result == kSuccess || result == kFailure || result == kUncorrectableData;
        if (isConclusive || scan.ChunkSectors() == 1) return result;
    }
    return kFailure;
}

int DiagnosisManager::ScanSegments(Scan& scan, uint32_t segments) {
    const uint64_t segmentLength = scanSectorCount_ / segments;
    const uint32_t last = segments - 1;
    uint8_t reportedPercent = 0;

    for (uint64_t next = scan.position / segmentLength; next < segments; ++next) {
        const auto segment = static_cast<uint32_t>(next);
        if (const int result = ScanUpTo(scan, (next + 1) * segmentLength, segment); result != kSuccess) return result;
        if (segment != last) ReportSegment(scan, segment);

        const auto percent = static_cast<uint8_t>(static_cast<double>(segment) / segments * 100);
        if (std::exchange(reportedPercent, percent) != percent) ReportProgress(percent);
    }
    if (const int result = ScanUpTo(scan, scanSectorCount_, last); result != kSuccess) return result;
    ReportSegment(scan, last);
    return Interruption();
}

int DiagnosisManager::ScanUpTo(Scan& scan, uint64_t end, uint32_t segment) const {
    while (scan.position < end) {
        if (const int interruption = Interruption(); interruption != kSuccess) return interruption;
        const uint64_t count = std::min(scan.ChunkSectors(), end - scan.position);
        const int result = scan.Read(scan.position, count);
        if (result == kFailure) return kFailure;
        if (result != kSuccess && _CheckErrRefinement(scan, count, segment) != kSuccess) return kFailure;
        scan.position += count;
    }
    return kSuccess;
}

// Lists the bad sectors of the chunk at the scan's position. kFailure when they cannot be told.
int DiagnosisManager::_CheckErrRefinement(Scan& scan, uint64_t count, uint32_t segment) const {
    if (!DeviceOf(currentDisk_)) {
        LOG_ERROR(L"Failed to get DevIndex");
        return kFailure;
    }
    uint64_t badSectors = 0;
    for (uint64_t lba = scan.position; lba < scan.position + count; ++lba) {
        const int result = scan.Read(lba, 1);
        if (result == kFailure) return kFailure;
        if (result == kSuccess) continue;
        scan.found.errors.push_back({lba, static_cast<int32_t>(segment), DIS_State::kError});
        ++badSectors;
    }
    // A drive that has stopped answering fails every sector too.
    return badSectors < count || IsDriveAnswering(scan.reader) ? kSuccess : kFailure;
}

void DiagnosisManager::ReportSegment(const Scan& scan, uint32_t segment) const {
    const ErrorList& errors = scan.found.errors;
    const bool hasError = !errors.empty() && errors.back().index == static_cast<int32_t>(segment);
    ReportResult(segment, hasError ? DIS_State::kError : DIS_State::kClean);
}

// kSuccess while the scan is to go on.
int DiagnosisManager::Interruption() const {
    if (stopRequested_) return kDiagnosisStopped;
    return pauseRequested_ ? kDiagnosisPaused : kSuccess;
}

}  // namespace ostrivan
