// Overwriting a bad sector makes the drive replace it, and destroys what it held. So a sector is written only when the
// drive that was scanned has just failed to read it again.
#include "common/guard.h"
#include "features/diagnosis/manager/diagnosis_manager.h"

namespace ostrivan {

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
        int result = ReadSectors(*reader, *medium, error.lba, 1);
        if (result != kSuccess && result != kFailure) result = writer.ExecDMAWrite(error.lba, 1, medium->sectorSize);
        if (result == kFailure) return kFailure;
        error.state = result == kSuccess ? DIS_State::kRecovered : DIS_State::kRecoveryFailed;
        if (result != kSuccess) outcome = kDiagnosisNotAllRecovered;
    }
    return outcome;
}

}  // namespace ostrivan
