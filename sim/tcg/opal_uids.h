// The objects and methods of the TCG Core and Opal SSC that the simulated device knows.
#pragma once

#include <cstdint>

namespace ostrivan::sim::tcg {

// UIDs travel as 8-byte atoms, and Value::AsUid refuses any other length.
inline constexpr uint64_t kSessionManager = 0x00000000'000000FF;
inline constexpr uint64_t kStartSession = 0x00000000'0000FF02;
// Sent by the device only, as the method of its answer to StartSession.
inline constexpr uint64_t kSyncSession = 0x00000000'0000FF03;
inline constexpr uint64_t kGet = 0x00000006'00000016;
inline constexpr uint64_t kSet = 0x00000006'00000017;
inline constexpr uint64_t kRevert = 0x00000006'00000202;
inline constexpr uint64_t kActivate = 0x00000006'00000203;

// Both name the target of a session and also serve as objects: Revert is invoked on the first,
// Activate on the second.
inline constexpr uint64_t kAdminSp = 0x00000205'00000001;
inline constexpr uint64_t kLockingSp = 0x00000205'00000002;

// Numbered authorities, PINs and access-control entries follow their first one.
inline constexpr uint64_t kAnybody = 0x00000009'00000001;
inline constexpr uint64_t kSid = 0x00000009'00000006;
inline constexpr uint64_t kPsid = 0x00000009'0001FF01;
// The arrays in OpalTables set how long each family is: two admins, four users.
inline constexpr uint64_t kAdmin1 = 0x00000009'00010001;
inline constexpr uint64_t kUser1 = 0x00000009'00030001;

inline constexpr uint64_t kPinSid = 0x0000000B'00000001;
inline constexpr uint64_t kPinMsid = 0x0000000B'00008402;
// Keeps the order of kAdmin1: kPinAdmin1 + 1 holds the PIN of kAdmin1 + 1.
inline constexpr uint64_t kPinAdmin1 = 0x0000000B'00010001;

inline constexpr uint64_t kGlobalRange = 0x00000802'00000001;
inline constexpr uint64_t kMbrControl = 0x00000803'00000001;
inline constexpr uint64_t kDataStore = 0x00001001'00000000;

// These entries are the keys of OpalTables::grants.
inline constexpr uint64_t kAceAuthorityGetAll = 0x00000008'00039000;
inline constexpr uint64_t kAceSetReadLocked = 0x00000008'0003E000;
inline constexpr uint64_t kAceSetWriteLocked = 0x00000008'0003E800;
inline constexpr uint64_t kAceSetMbrDone = 0x00000008'0003F801;
inline constexpr uint64_t kAceDataStoreGetAll = 0x00000008'0003FC00;
// The offset must match that of kUser1, because SetCell derives one from the other.
inline constexpr uint64_t kAceSetUser1 = 0x00000008'00044001;

}  // namespace ostrivan::sim::tcg
