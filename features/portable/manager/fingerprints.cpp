// Enrolling, naming and removing fingerprints.
#include <utility>

#include "features/portable/manager/pssd_mgr.h"
#include "platform/clock.h"

namespace ostrivan {

using namespace portable;
using namespace pssd;

namespace {

constexpr int kReadsPerPoll = 10;
constexpr platform::Milliseconds kReadInterval{100};

struct SensorStatus {
    int status;
    EnrollProgress progress;
};

constexpr SensorStatus kSensorStatuses[] = {
    {3, kEnrollAborted},
    {4, kEnrollComplete},
    {6, kEnrollInProgress},
    {7, kEnrollInProgress},
    {8, kEnrollTouchTaken},
    {9, kEnrollInProgress},
    {kFingerprintDone, kEnrollComplete},
    {kFingerprintBusy, kEnrollInProgress},
};

EnrollProgress ProgressOf(int status) {
    for (const SensorStatus& row : kSensorStatuses) {
        if (row.status == status) return row.progress;
    }
    return kEnrollNoNews;
}

// The name also switches the slot on, or off when it is empty. So without it an enrolment or removal is not complete.
int MarkSlot(const Operation& operation, int slot, const std::string& name) {
    if (operation.ssd.SetFingerprintInfo(slot, name) == kSuccess) return kSuccess;
    LOG_AT(operation.site, kLogError, L"Failed to set fingerprint name");
    return kNameFingerprintFailed;
}

enum class Removal { kWasEmpty, kRemoved, kFailed };

Removal RemovePrint(IKiv_PortableSSD& ssd, int slot) {
    uint8_t enrolled = 0;
    if (slot >= kFingerprintSlots || ssd.GetFingerprintStatus(slot, &enrolled) != kSuccess) return Removal::kFailed;
    if (!enrolled) return Removal::kWasEmpty;
    return ssd.RemoveFingerprint(slot) == kSuccess ? Removal::kRemoved : Removal::kFailed;
}

int RemoveOne(const Operation& operation, int slot) {
    const Removal removal = RemovePrint(operation.ssd, slot);
    if (removal == Removal::kFailed) return operation.Fail(kRemoveFingerprintFailed);
    return removal == Removal::kRemoved ? MarkSlot(operation, slot, "") : kSuccess;
}

int RemoveAll(const Operation& operation) {
    for (int slot = 0; slot < kFingerprintSlots; ++slot) {
        if (RemovePrint(operation.ssd, slot) == Removal::kFailed) return operation.Fail(kRemoveFingerprintFailed);
    }
    int result = kSuccess;
    for (int slot = 0; slot < kFingerprintSlots; ++slot) {
        if (const int marked = MarkSlot(operation, slot, ""); marked != kSuccess) result = marked;
    }
    return result;
}

}  // namespace

int PSSDMgr::FP_EnrollStart(IKivDevIndex* dev, uint8_t slot) {
    return Run(LOG_SITE, dev, {.modes = {kModeUnlocked}}, [&](const Operation& operation) {
        if (slot >= kFingerprintSlots) return operation.Fail(kEnrollFailed);
        lastEnrollStatus_ = 0;
        if (operation.ssd.BeginToEnrollFingerprint(slot) != kSuccess) return operation.Fail(kEnrollFailed);
        enrollSlot_ = slot;
        return kSuccess;
    });
}

int PSSDMgr::FP_EnrollState(IKivDevIndex* dev, uint8_t* progress) {
    return Run(LOG_SITE, dev, {.readsStatus = false}, [&](const Operation& operation) {
        EnrollProgress step = kEnrollNoNews;
        for (int read = 0; read < kReadsPerPoll && step == kEnrollNoNews; ++read) {
            int status = 0;
            if (operation.ssd.GetFingerprintEnrollStatus(&status) != kSuccess) {
                return operation.Fail(kEnrollStateFailed);
            }
            if (std::exchange(lastEnrollStatus_, status) != status) step = ProgressOf(status);
            if (step == kEnrollNoNews) platform::Clock().Sleep(kReadInterval);
        }
        const int result = ConcludeEnrollStep(operation, step);
        if (result == kSuccess) *progress = step;
        return result;
    });
}

int PSSDMgr::ConcludeEnrollStep(const Operation& operation, EnrollProgress step) const {
    if (step == kEnrollComplete && enrollSlot_) {
        return MarkSlot(operation, *enrollSlot_, "Fingerprint " + std::to_string(*enrollSlot_));
    }
    // The enrolment is over whether or not the sensor takes the cancellation.
    if (step == kEnrollAborted) operation.Judge(operation.ssd.CancelToEnrollFingerprint(), kEnrollCancelFailed);
    return kSuccess;
}

int PSSDMgr::FP_EnrollCancel(IKivDevIndex* dev) {
    return Run(LOG_SITE, dev, {.modes = {kModeUnlocked}}, [](const Operation& operation) {
        return operation.Judge(operation.ssd.CancelToEnrollFingerprint(), kEnrollCancelFailed);
    });
}

int PSSDMgr::FP_Remove(IKivDevIndex* dev, uint8_t slot) {
    return Run(LOG_SITE, dev, {.modes = {kModeUnlocked}}, [&](const Operation& operation) {
        return slot == kAllFingerprints ? RemoveAll(operation) : RemoveOne(operation, slot);
    });
}

int PSSDMgr::FP_SetName(IKivDevIndex* dev, uint8_t slot, const std::string& name) {
    return Run(LOG_SITE, dev, {.modes = {kModeUnlocked}}, [&](const Operation& operation) {
        if (slot >= kFingerprintSlots) return operation.Fail(kNameFingerprintFailed);
        return operation.Judge(operation.ssd.SetFingerprintInfo(slot, name), kNameFingerprintFailed);
    });
}

int PSSDMgr::FP_EnrollStart(uint8_t diskIndex, uint8_t slot) {
    return OnDisk(LOG_SITE, diskIndex, [&](IKivDevIndex* dev) { return FP_EnrollStart(dev, slot); });
}

int PSSDMgr::FP_EnrollState(uint8_t diskIndex, uint8_t* progress) {
    return OnDisk(LOG_SITE, diskIndex, [&](IKivDevIndex* dev) { return FP_EnrollState(dev, progress); });
}

int PSSDMgr::FP_EnrollCancel(uint8_t diskIndex) {
    return OnDisk(LOG_SITE, diskIndex, [&](IKivDevIndex* dev) { return FP_EnrollCancel(dev); });
}

int PSSDMgr::FP_Remove(uint8_t diskIndex, uint8_t slot) {
    return OnDisk(LOG_SITE, diskIndex, [&](IKivDevIndex* dev) { return FP_Remove(dev, slot); });
}

int PSSDMgr::FP_SetName(uint8_t diskIndex, uint8_t slot, const std::string& name) {
    return OnDisk(LOG_SITE, diskIndex, [&](IKivDevIndex* dev) { return FP_SetName(dev, slot, name); });
}

}  // namespace ostrivan
