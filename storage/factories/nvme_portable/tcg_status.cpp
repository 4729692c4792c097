// Reading the drive's state, and the two operations that write the owner's name into its record.
#include <ios>

#include "common/guard.h"
#include "storage/factories/nvme_portable/scoped_session.h"

namespace ostrivan {

using namespace tcg;
using Record = PortableStatusRecord;

namespace {

constexpr int kRowsToken = 1;
constexpr wchar_t kNameFailure[] = L"Failed to set table of DataStore";

bool HasKnownVersions(const LogSite& site, const Record& record) {
    if (record.structVersion != Record::kStructVersion) {
        LOG_AT(site, kLogError, L"Unexpected struct version: 0x" << std::hex << record.structVersion[0]);
        return false;
    }
    if (record.tcgVersion != Record::kTcgVersion) {
        LOG_AT(site, kLogError, L"Unexpected TCG/Opal version: 0x" << std::hex << record.tcgVersion[0]);
        return false;
    }
    return true;
}

}  // namespace

int Kiv_PortableWithTCG::CheckStatus() {
    mode_ = portable::kModeUninitialised;
    record_ = {};
    fingerprintEnabled_.clear();
    fingerprintNames_.clear();

    return Guard(LOG_SITE, kFailure, [&] {
        ScopedSession session(*this, LOG_SITE);
        Record record;
        const bool read = session.Step(session.BeginAnonymous(kLockingSp), kSessionFailure) &&
                          session.Step(ReadRecord(record), L"Failed to get data from data store");
        if (!read) return kFailure;
        for (int slot = 0; initArg_ && slot < portable::kFingerprintSlots; ++slot) {
            if (!ReadFingerprintSlot(session, slot)) return kFailure;
        }

        // Kept even when a version is unknown: the getters then show what the drive holds.
        mode_ = record.Mode(mbrEnabled_, mbrDone_);
        record_ = std::move(record);
        return HasKnownVersions(LOG_SITE, record_) ? kSuccess : kFailure;
    });
}

int Kiv_PortableWithTCG::ReadRecord(Record& record) {
    if (GetTable(kDataStore, 0, Record::kSize - 1) != kSuccess) return kFailure;
    const Bytes rows = response_.GetBytes(kRowsToken);
    if (!response_.IsByteString(kRowsToken) || rows.size() != Record::kSize) return kFailure;
    record = Record::Parse(rows);
    return kSuccess;
}

int Kiv_PortableWithTCG::WriteRecordByte(uint64_t row, uint8_t value) {
    return SetTable(kDataStore, row, ByteView(&value, 1));
}

int Kiv_PortableWithTCG::SetMasterUserName(const std::string& name, const std::string& password) {
    if (!portable::NameFits(LOG_SITE, name, Record::kNameSize) || !portable::IsUsableCredential(LOG_SITE, password)) {
        return kFailure;
    }
    if (mode_ == portable::kModeNothingSet && SetPassword(password) != kSuccess) {
        LOG_ERROR(L"Failed to set data");
        return kFailure;
    }
    return Guard(LOG_SITE, kFailure, [&] {
        ScopedSession session(*this, LOG_SITE);
        const bool written =
            session.Step(session.BeginAsAdmin(password, kWithTransaction), kAdminSessionFailure) &&
            session.Step(SetTable(kDataStore, Record::kNameRow, Record::NameField(name)), kNameFailure);
        return written ? session.Finish() : kFailure;
    });
}

int Kiv_PortableWithTCG::SetMasterUserNameWithoutPassword(const std::string& name) {
    if (!portable::NameFits(LOG_SITE, name, Record::kNameSize)) return kFailure;
    return Guard(LOG_SITE, kFailure, [&] {
        ScopedSession session(*this, LOG_SITE);
        const bool written =
            BeginWithMsid(session, kWithTransaction, kAdminSessionFailure) &&
            session.Step(SetTable(kDataStore, Record::kNameRow, Record::NameField(name)), kNameFailure) &&
            (mode_ != portable::kModeNothingSet || SetSetupState(session, Record::kSetUp));
        return written ? session.Finish() : kFailure;
    });
}

bool Kiv_PortableWithTCG::SetSetupState(ScopedSession& session, Record::SetupState state) {
    return session.Step(WriteRecordByte(Record::kSetupStateRow, state),
                        L"Failed to set data on table of DataStore, ret: ");
}

}  // namespace ostrivan
