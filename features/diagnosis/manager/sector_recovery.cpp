// Overwriting a bad sector makes the drive replace it, and destroys what it held. So a sector is written only when the
// drive that was scanned has just failed to read it again.
#include "common/guard.h"
#include "features/diagnosis/manager/diagnosis_manager.h"

namespace ostrivan {
namespace {

constexpr int kUnreadable = 0;

}  // namespace

int32_t DiagnosisManager::RecovReadScanErr(int32_t disk) {
    return Guard(LOG_SITE, kFailure, [&] {
        currentDisk_ = disk;
        IKivDevIndex* device = DeviceOf(disk);
        const auto writer = CreateCommandObject<IKivDevDMAWrite>(kivManager_, device);
        BadSectors list = readScanErrors_.Get(disk);
        if (!writer || list.wasDropped) return kFailure;
        if (list.errors.empty()) return kSuccess;

        const int result = RewriteBadSectors(*device, *writer, list);
        readScanErrors_.Set(disk, std::move(list));
        return result;
    });
}

// kSuccess, kUnreadable, or kFailure when that cannot be told. A drive that is busy or aborts a command fails a good
// sector too, so the sector must fail before and after a good read of LBA 0, which every scan has been able to read.
int DiagnosisManager::ReadAgain(IKivDevDMARead& reader, const Medium& medium, uint64_t lba) {
    const auto read = [&](uint64_t sector) {
        const int result = ReadSectors(reader, medium, sector, 1);
        return result == kSuccess || result == kFailure ? result : kUnreadable;
    };
    if (const int result = read(lba); result != kUnreadable) return result;
    return read(0) == kSuccess ? read(lba) : kFailure;
}

int DiagnosisManager::RewriteBadSectors(IKivDevIndex& device, IKivDevDMAWrite& writer, BadSectors& list) const {
    const auto reader = CreateCommandObject<IKivDevDMARead>(kivManager_, &device);
    const std::optional<Medium> medium = reader ? IdentifyMedium(device, *reader) : std::nullopt;
    if (!medium) return kFailure;
    if (*medium != list.medium) {
        LOG_ERROR(L"Another drive is at disk index " << currentDisk_.load() << L", its error list is dropped");
        list = {.wasDropped = true};
        return kFailure;
    }
    // A locked drive refuses to read its good sectors too.
    if (bool locked = false; RetrieveLockState(device, locked) && locked) return kFailure;

    int outcome = kSuccess;
    for (DIS_ExecResult& error : list.errors) {
        if (!error.NeedsRecovery()) continue;
        int result = ReadAgain(*reader, *medium, error.lba);
        if (result == kUnreadable) result = writer.ExecDMAWrite(error.lba, 1, medium->geometry.sectorSize);
        if (result == kFailure) return kFailure;
        error.state = result == kSuccess ? DIS_State::kRecovered : DIS_State::kRecoveryFailed;
        if (result != kSuccess) outcome = kDiagnosisNotAllRecovered;
    }
    return outcome;
}

}  // namespace ostrivan
