// The password operations. Each changes the drive in one transaction, so that a failure at any step leaves it with
// either the old password or the new one.
#include "common/guard.h"
#include "storage/factories/nvme_portable/scoped_session.h"

namespace ostrivan {

using namespace tcg;
using portable::IsUsableCredential;
using Record = PortableStatusRecord;

namespace {

constexpr wchar_t kMbrFailure[] = L"Failed to change the MBR state";

}  // namespace

int Kiv_PortableWithTCG::ValidatePassword(const std::string& password) {
    if (!IsUsableCredential(LOG_SITE, password)) return kFailure;
    return Guard(LOG_SITE, kFailure, [&] {
        ScopedSession session(*this, LOG_SITE);
        return session.Step(session.BeginAsAdmin(password, kWithoutTransaction), kSessionFailure) ? kSuccess : kFailure;
    });
}

int Kiv_PortableWithTCG::Unlock(const std::string& password) {
    if (!IsUsableCredential(LOG_SITE, password)) return kFailure;
    if (CheckStatus() != kSuccess) {
        LOG_ERROR(L"Failed to check the status");
        return kFailure;
    }
    if (!mbrEnabled_ || mbrDone_) {
        LOG_ERROR(L"Unexpected status, MBR " << (mbrEnabled_ ? L"Enabled" : L"Disabled")
                                             << (mbrDone_ ? L", Unlocked" : L", Locked"));
        return kFailure;
    }
    return Guard(LOG_SITE, kFailure, [&] {
        ScopedSession session(*this, LOG_SITE);
        const bool written =
            session.Step(session.BeginAsAdmin(password, kWithTransaction), kSessionFailure) &&
            session.Step(SetTable(kMbrControl, Column::MbrDone, true), L"Failed to set MBR status as done.") &&
            UnlockRange(session) &&
            session.Step(WriteRecordByte(Record::kSetupStateRow, Record::kSetUp), L"Failed to set the mode");
        return written ? session.Finish() : kFailure;
    });
}

// The drive stays open until its next power cycle, when it locks the range and clears MBR Done by itself.
int Kiv_PortableWithTCG::SetPassword(const std::string& password) {
    if (!IsUsableCredential(LOG_SITE, password)) return kFailure;
    return Guard(LOG_SITE, kFailure, [&] {
        ScopedSession session(*this, LOG_SITE);
        const bool written =
            BeginWithMsid(session, kWithTransaction, kAdminSessionFailure) &&
            SetAdminPins(session, ByteView::Of(password)) &&
            session.Step(SetTable(kGlobalRange, Column::ReadLockEnabled, true), L"Failed to enable the read lock") &&
            session.Step(SetTable(kGlobalRange, Column::WriteLockEnabled, true), L"Failed to enable the write lock") &&
            UnlockRange(session) && session.Step(SetTable(kMbrControl, Column::MbrEnable, true), kMbrFailure) &&
            session.Step(SetTable(kMbrControl, Column::MbrDone, true), kMbrFailure) &&
            SetSetupState(session, Record::kSetUp);
        return written ? session.Finish() : kFailure;
    });
}

int Kiv_PortableWithTCG::DeletePassword(const std::string& password) {
    if (!IsUsableCredential(LOG_SITE, password)) return kFailure;
    const int result = Guard(LOG_SITE, kFailure, [&] {
        Secret<std::string> msid;
        ScopedSession session(*this, LOG_SITE);
        const bool written =
            ReadMsid(LOG_SITE, msid) &&
            session.Step(session.BeginAsAdmin(password, kWithTransaction), kAdminSessionFailure) &&
            session.Step(SetTable(kMbrControl, Column::MbrEnable, false), kMbrFailure) && UnlockRange(session) &&
            session.Step(SetTable(kGlobalRange, Column::ReadLockEnabled, false), L"Failed to disable the read lock") &&
            session.Step(SetTable(kGlobalRange, Column::WriteLockEnabled, false),
                         L"Failed to disable the write lock") &&
            SetAdminPins(session, ByteView::Of(msid)) && SetSetupState(session, Record::kPasswordRemoved);
        return written ? session.Finish() : kFailure;
    });
    if (result == kSuccess && initArg_) RemoveAllFingerprints(LOG_SITE);
    return result;
}

int Kiv_PortableWithTCG::ChangePassword(const std::string& currentPassword, const std::string& newPassword) {
    if (!IsUsableCredential(LOG_SITE, currentPassword) || !IsUsableCredential(LOG_SITE, newPassword)) return kFailure;
    return Guard(LOG_SITE, kFailure, [&] {
        ScopedSession session(*this, LOG_SITE);
        const bool written =
            session.Step(session.BeginAsAdmin(currentPassword, kWithTransaction), kAdminSessionFailure) &&
            SetAdminPins(session, ByteView::Of(newPassword));
        return written ? session.Finish() : kFailure;
    });
}

// The MSID serves as a challenge and as a PIN, so an empty one is as useless as none.
bool Kiv_PortableWithTCG::ReadMsid(const LogSite& site, std::string& msid) {
    ScopedSession session(*this, site);
    return session.Step(session.BeginAnonymous(kAdminSp), kSessionFailure) &&
           session.Step(GetText(kPinMsid, Column::Pin, msid) == kSuccess && !msid.empty() ? kSuccess : kFailure,
                        L"Failed to get data, ret: ");
}

// Opens the Locking SP of a drive that has no password.
bool Kiv_PortableWithTCG::BeginWithMsid(ScopedSession& session, bool withTransaction, const wchar_t* failure) {
    Secret<std::string> msid;
    return ReadMsid(session.Operation(), msid) && session.Step(session.BeginAsAdmin(msid, withTransaction), failure);
}

bool Kiv_PortableWithTCG::SetAdminPins(ScopedSession& session, ByteView pin) {
    return session.Step(SetTable(kPinAdmin1, Column::Pin, pin), L"Failed to set admin1, ret: ") &&
           session.Step(SetTable(kPinAdmin2, Column::Pin, pin), L"Failed to set admin2, ret: ");
}

bool Kiv_PortableWithTCG::UnlockRange(ScopedSession& session) {
    return session.Step(SetTable(kGlobalRange, Column::ReadLocked, false), L"Failed to unlock for read") &&
           session.Step(SetTable(kGlobalRange, Column::WriteLocked, false), L"Failed to unlock for write");
}

}  // namespace ostrivan
