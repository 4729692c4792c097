// The objects, authorities and methods of the TCG Core and the Opal SSC that the portable drives use, by key.
#pragma once

#include <cstdint>
#include <span>

namespace ostrivan::tcg {

enum UidKey : int {
    kSessionManager,
    kGlobalRange,
    kAdminSp,
    kLockingSp,
    kSid,
    kPsid,
    kAdmin1,
    kAdmin2,
    kUser1,
    kUser2,
    kUser3,
    kUser4,
    kAnybody,
    kMbrControl,
    kMbrTable,
    kDataStore,
    kPinTable,
    kPinMsid,
    kPinSid,
    kPinAdmin1,
    kPinAdmin2,
    kAuthorityObjectRef,  // half-UID
    kBooleanAce,          // half-UID
    kAceSetReadLocked,
    kAceSetWriteLocked,
    kAceSetMbrDone,
    kAceDataStoreGetAll,
    kAceUser1Name,
    kAceUser2Name,
    kAceUser3Name,
    kAceUser4Name,
    kAceAuthorityGetAll,
    kStartSession,
    kGet,
    kSet,
    kActivate,
    kRevert,
    kNoAuthority,  // has no row: it goes with an empty challenge, for which no authority is sent
};

struct TcgUidTable {
    // The bytes that go on the wire; empty for a key without a row.
    static std::span<const uint8_t> Find(int key);
};

// Column numbers, each within its own table.
enum class Column : uint8_t {
    // SP
    LifeCycleState = 6,
    // Authority
    CommonName = 2,
    Enabled = 5,
    // C_PIN
    Pin = 3,
    // ACE
    BooleanExpr = 3,
    // Locking
    ReadLockEnabled = 5,
    WriteLockEnabled = 6,
    ReadLocked = 7,
    WriteLocked = 8,
    // MBRControl
    MbrEnable = 1,
    MbrDone = 2,
};

}  // namespace ostrivan::tcg
