// Reading a drive's state, which every mode allows.
#include "common/text.h"
#include "features/portable/manager/pssd_mgr.h"

namespace ostrivan {

using namespace pssd;

namespace {

// True when a finger is enrolled in one of the slots that could be read.
bool AppendFingerprints(const Operation& operation, std::vector<FingerprintEntry>& entries) {
    bool anyEnrolled = false;
    for (int slot = 0; slot < portable::kFingerprintSlots; ++slot) {
        FingerprintEntry entry{.Name = TextOrEmpty(operation.ssd.GetFingerprintName(slot))};
        if (operation.ssd.GetFingerprintStatus(slot, &entry.Enabled) != kSuccess) {
            LOG_AT(operation.site, kLogError, L"Failed to get fingerprint status");
            break;
        }
        anyEnrolled |= entry.Enabled != 0;
        entries.push_back(std::move(entry));
    }
    return anyEnrolled;
}

}  // namespace

int PSSDMgr::GetState(IKivDevIndex* dev, PSSDState* state, bool* anyFingerprint) {
    return Run(LOG_SITE, dev, {}, [&](const Operation& operation) {
        IKiv_PortableSSD& ssd = operation.ssd;
        state->Mode = ssd.GetMode();
        state->IsImageValid = ssd.IsImageValid();
        state->ImageVersion = static_cast<int32_t>(ssd.GetImageVersion());
        state->MasterUserName = TextOrEmpty(ssd.GetMasterUserName());
        *anyFingerprint = operation.hasSensor && AppendFingerprints(operation, state->Fingerprints);
        return kSuccess;
    });
}

int PSSDMgr::GetState(uint8_t diskIndex, PSSDState* state, bool* anyFingerprint) {
    return OnDisk(LOG_SITE, diskIndex, [&](IKivDevIndex* dev) { return GetState(dev, state, anyFingerprint); });
}

int PSSDMgr::GetRbuf(uint8_t diskIndex, uint32_t* value) {
    return Run(LOG_SITE, diskIndex, {.initFailure = kFailedToInit}, [&](const Operation& operation) {
        *value = 0;
        return operation.Judge(operation.ssd.GetRbuf(value), kGetRbufFailed);
    });
}

}  // namespace ostrivan
