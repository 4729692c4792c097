// Fingerprints. The reader holds the prints and takes commands of its own security protocol; whether a slot is in use,
// and its name, are columns of the slot's user authority.
#include <algorithm>
#include <chrono>

#include "common/guard.h"
#include "platform/clock.h"
#include "storage/factories/nvme_portable/scoped_session.h"

namespace ostrivan {

using namespace tcg;

namespace {

enum ReaderCommand : uint16_t { kEnroll = 1, kRemove = 2, kEnrollStatus = 3, kCancel = 5 };
constexpr size_t kCancelSize = 512;

constexpr int kMaxPolls = 150;
constexpr std::chrono::milliseconds kPollInterval{100};

bool IsBelow(int index, size_t count) {
    return index >= 0 && static_cast<size_t>(index) < count;
}

bool IsSlot(const LogSite& site, int index, size_t slots = portable::kFingerprintSlots) {
    if (!IsBelow(index, slots)) LOG_AT(site, kLogError, L"Invalid index: " << index);
    return IsBelow(index, slots);
}

}  // namespace

int Kiv_PortableWithTCG::BeginToEnrollFingerprint(int index) {
    return SendSlotCommand(LOG_SITE, kEnroll, index);
}

int Kiv_PortableWithTCG::RemoveFingerprint(int index) {
    return SendSlotCommand(LOG_SITE, kRemove, index) == kSuccess ? GetResponseForFP() : kFailure;
}

int Kiv_PortableWithTCG::CancelToEnrollFingerprint() {
    return Guard(LOG_SITE, kFailure, [&] {
        const int result = SecurityOut(LOG_SITE, SecurityProtocol::Fingerprint, kCancel, Bytes(kCancelSize));
        return result == kSuccess ? GetResponseForFP() : result;
    });
}

int Kiv_PortableWithTCG::GetFingerprintEnrollStatus(int* status) {
    return Guard(LOG_SITE, kFailure, [&] {
        Bytes word(sizeof(uint32_t));
        if (!status || SecurityIn(LOG_SITE, SecurityProtocol::Fingerprint, kEnrollStatus, word) != kSuccess) {
            return kFailure;
        }
        *status = static_cast<int>(ByteView(word).Le32(0));
        return kSuccess;
    });
}

int Kiv_PortableWithTCG::SetFingerprintInfo(int index, const std::string& name) {
    if (!IsSlot(LOG_SITE, index)) return kFailure;
    return Guard(LOG_SITE, kFailure, [&] {
        constexpr wchar_t kRefused[] = L"Failed to set table";
        const UidKey user = kSlotUsers[index];
        ScopedSession session(*this, LOG_SITE);
        const bool written = session.Step(session.BeginAnonymous(kLockingSp), kSessionFailure) &&
                             session.Step(SetTable(user, Column::CommonName, ByteView::Of(name)), kRefused) &&
                             session.Step(SetTable(user, Column::Enabled, !name.empty()), kRefused);
        return written ? kSuccess : kFailure;
    });
}

int Kiv_PortableWithTCG::GetFingerprintStatus(int index, uint8_t* status) {
    if (!status || !IsSlot(LOG_SITE, index, fingerprintEnabled_.size())) return kFailure;
    *status = fingerprintEnabled_[static_cast<size_t>(index)] == 1;
    return kSuccess;
}

int Kiv_PortableWithTCG::GetFingerprintCount() {
    return static_cast<int>(std::ranges::count_if(fingerprintEnabled_, [](uint8_t enabled) { return enabled != 0; }));
}

const char* Kiv_PortableWithTCG::GetFingerprintName(int index) {
    return IsBelow(index, fingerprintNames_.size()) ? fingerprintNames_[static_cast<size_t>(index)].c_str() : "";
}

// Adds a slot to the snapshot. On the way a slot in use gets a name if it has none, and a free one loses its name.
bool Kiv_PortableWithTCG::ReadFingerprintSlot(ScopedSession& session, int index) {
    const UidKey user = kSlotUsers[index];
    uint8_t enabled = 0;
    if (!session.Step(GetInteger(user, Column::Enabled, enabled), L"This Device is not initialized.")) return false;
    fingerprintEnabled_.push_back(enabled);

    std::string name;
    if (!session.Step(GetText(user, Column::CommonName, name), L"This Device is not initialized. it has no name")) {
        return false;
    }
    if (const bool inUse = enabled != 0; inUse == name.empty()) {
        name = inUse ? "Fingerprint " + std::to_string(index + 1) : "";
        if (SetTable(user, Column::CommonName, ByteView::Of(name)) != kSuccess) {
            LOG_AT(session.Operation(), kLogError,
                   (inUse ? L"Failed to set default name, index: " : L"Failed to clear default name, index: ")
                       << index);
        }
    }
    fingerprintNames_.push_back(std::move(name));
    return true;
}

void Kiv_PortableWithTCG::RemoveAllFingerprints(const LogSite& site) {
    for (int slot = 0; IsBelow(slot, fingerprintEnabled_.size()); ++slot) {
        if (fingerprintEnabled_[static_cast<size_t>(slot)] == 0) continue;
        if (RemoveFingerprint(slot) != kSuccess) LOG_AT(site, kLogError, L"Failed to remove fingerprint");
        if (SetFingerprintInfo(slot, "") != kSuccess) LOG_AT(site, kLogError, L"Failed to init the fingerprint name");
    }
}

int Kiv_PortableWithTCG::SendSlotCommand(const LogSite& site, uint16_t command, int index) {
    if (!IsSlot(site, index)) return kFailure;
    return Guard(site, kFailure, [&] {
        Bytes slot(sizeof(uint32_t));
        ByteWriter(slot).Le32(0, static_cast<uint32_t>(index));
        return SecurityOut(site, SecurityProtocol::Fingerprint, command, slot);
    });
}

int Kiv_PortableWithTCG::GetResponseForFP() {
    for (int poll = 0; poll < kMaxPolls; ++poll) {
        int status = portable::kFingerprintBusy;
        if (const int result = GetFingerprintEnrollStatus(&status); result != kSuccess) {
            LOG_ERROR(L"Failed to get FP status, ret: " << result);
            return result;
        }
        if (status == portable::kFingerprintDone || status == portable::kFingerprintIdle) return kSuccess;
        platform::Clock().Sleep(kPollInterval);
    }
    LOG_ERROR(L"Timeout");
    return kFailure;
}

}  // namespace ostrivan
