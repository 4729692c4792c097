/*
 * Carries out Get and Set on the device's tables and decides who may use them. Get returns one
 * cell or a range of data store bytes; Set writes data store bytes or a list of cells. In the
 * Admin SP the few reachable cells are checked directly, while in the Locking SP access comes from
 * being an admin or from `grants`, which Set itself can change. Failed checks throw through
 * Require, and Set writes in place, so a caller that needs all or nothing must pass a copy.
 */
#include "sim/tcg/opal_tables.h"

#include <algorithm>

#include "sim/tcg/opal_uids.h"

namespace ostrivan::sim::tcg {
namespace {

enum CellBlockName { kStartRow = 1, kEndRow = 2, kStartColumn = 3, kEndColumn = 4 };
enum SetParameterName { kWhere = 0, kValues = 1 };

constexpr uint64_t kCommonNameColumn = 2;
constexpr uint64_t kEnabledColumn = 5;
constexpr uint64_t kPinColumn = 3;
// The same number as kPinColumn, but in another table: the object's UID decides which of the two
// is meant.
constexpr uint64_t kBooleanExprColumn = 3;
constexpr uint64_t kLifeCycleColumn = 6;

constexpr uint64_t kManufacturedInactive = 8;
constexpr uint64_t kManufactured = 9;
constexpr size_t kMaxTextSize = 32;  // of a PIN and of a name

// On the wire these are 4-byte names, so 00 00 0C 05 reads as 0x0C05.
constexpr uint64_t kAuthorityElement = 0x0C05;
constexpr uint64_t kOperatorElement = 0x040E;
constexpr uint64_t kOr = 1;
// No UID that IsAce accepts is 0, so `grants` never gets an entry under this key and RequireAccess
// falls back to the admins.
constexpr uint64_t kAdminsOnly = 0;

struct FlagColumn {
    uint64_t object;
    uint64_t column;
    bool OpalTables::*flag;
    uint64_t ace;
};

// A Set of column 7 on kGlobalRange finds the third row and writes readLocked if kAceSetReadLocked
// admits the caller. A new flag needs only a row here to become writable.
constexpr FlagColumn kFlagColumns[] = {
    {kGlobalRange, 5, &OpalTables::readLockEnabled, kAdminsOnly},
    {kGlobalRange, 6, &OpalTables::writeLockEnabled, kAdminsOnly},
    {kGlobalRange, 7, &OpalTables::readLocked, kAceSetReadLocked},
    {kGlobalRange, 8, &OpalTables::writeLocked, kAceSetWriteLocked},
    {kMbrControl, 1, &OpalTables::mbrEnabled, kAdminsOnly},
    {kMbrControl, 2, &OpalTables::mbrDone, kAceSetMbrDone},
};

// The member of a numbered family that `uid` names, or null.
template <typename Family>
auto* Member(Family& family, uint64_t first, uint64_t uid) {
    // One comparison covers both bounds, since a `uid` below `first` wraps to a huge number. With
    // four users, kUser1 + 3 gives the last one, while kUser1 + 4 and kUser1 - 1 give null.
    return uid - first < family.size() ? &family[static_cast<size_t>(uid - first)] : nullptr;
}

// Limits the keys that SetCell may create in `grants`; each user has an entry of its own, counted
// from kAceSetUser1.
bool IsAce(const OpalTables& tables, uint64_t uid) {
    return uid == kAceAuthorityGetAll || uid == kAceSetReadLocked || uid == kAceSetWriteLocked ||
           uid == kAceSetMbrDone || uid == kAceDataStoreGetAll || Member(tables.users, kAceSetUser1, uid);
}

// An entry without grants admits admins only. A grant to kAnybody admits every session of the
// Locking SP, including one that presented no authority.
void RequireAccess(const OpalTables& tables, Caller caller, uint64_t ace) {
    const auto grant = tables.grants.find(ace);
    const bool granted =
        grant != tables.grants.end() && (grant->second.contains(kAnybody) || grant->second.contains(caller.authority));
    Require(caller.sp == kLockingSp && (granted || Member(tables.admins, kAdmin1, caller.authority)),
            Status::NotAuthorized);
}

// The result points into `list`, which has to outlive it.
const Value& Required(const Value& list, uint64_t name) {
    const Value* value = list.Find(name);
    Require(value != nullptr);
    return *value;
}

Value FromText(const std::string& text) {
    return Value::Bytes({text.begin(), text.end()});
}

std::string ToText(const Value& value) {
    // AsBytes also checks the type, which makes the direct use of `bytes` below valid. 32 bytes
    // pass, 33 throw, and empty text is accepted.
    Require(value.AsBytes().size() <= kMaxTextSize);
    return {value.bytes.begin(), value.bytes.end()};
}

// A postfix expression of authorities joined by Or, the only operator that Opal demands.
std::set<uint64_t> ToAuthorities(const Value& expression) {
    std::set<uint64_t> authorities;
    // Stands in for the evaluation stack: an authority adds one operand, and Or replaces two by
    // one. For A B Or the count runs 1, 2, 1.
    int operands = 0;
    for (const Value& element : expression.AsList()) {
        Require(element.Name().AsBytes().size() == sizeof(uint32_t));
        const uint64_t kind = ReadBigEndian(element.Name().bytes);
        if (kind == kAuthorityElement) {
            authorities.insert(element.Content().AsUid());
            ++operands;
        } else {
            Require(kind == kOperatorElement && element.Content().AsInteger() == kOr && operands >= 2);
            --operands;
        }
    }
    // Refuses an empty expression (0) and authorities left unjoined, such as A B (2).
    Require(operands == 1);
    return authorities;
}

Value GetCell(const OpalTables& tables, Caller caller, uint64_t object, uint64_t column) {
    if (caller.sp == kAdminSp) {
        // The MSID is readable without authentication; the SP is all that is checked.
        if (object == kPinMsid && column == kPinColumn) return FromText(tables.msid);
        Require(object == kLockingSp && column == kLifeCycleColumn, Status::NotAuthorized);
        return Value::Integer(tables.lockingSpActive ? kManufactured : kManufacturedInactive);
    }
    // In the Locking SP only the names and enabled flags of users can be read; other objects end
    // in NotAuthorized.
    const Authority* user = Member(tables.users, kUser1, object);
    Require(user && (column == kCommonNameColumn || column == kEnabledColumn), Status::NotAuthorized);
    RequireAccess(tables, caller, kAceAuthorityGetAll);
    return column == kCommonNameColumn ? FromText(user->name) : Value::Integer(user->enabled);
}

// Checks the column but not the caller, so access must have been settled before the call.
void SetAuthorityCell(Authority& authority, uint64_t column, const Value& value) {
    if (column == kCommonNameColumn) {
        authority.name = ToText(value);
    } else {
        Require(column == kEnabledColumn, Status::NotAuthorized);
        authority.enabled = value.AsBool();
    }
}

void SetCell(OpalTables& tables, Caller caller, uint64_t object, uint64_t column, const Value& value) {
    if (caller.sp == kAdminSp) {
        Require(object == kPinSid && column == kPinColumn && caller.authority == kSid, Status::NotAuthorized);
        tables.sidPin = ToText(value);
        return;
    }
    for (const FlagColumn& candidate : kFlagColumns) {
        if (candidate.object != object || candidate.column != column) continue;
        // Checked before the value is looked at, so a caller without access gets NotAuthorized
        // whatever it sent.
        RequireAccess(tables, caller, candidate.ace);
        tables.*candidate.flag = value.AsBool();
        return;
    }
    if (Authority* user = Member(tables.users, kUser1, object)) {
        // User and entry share their offset: kUser1 + 2 is guarded by kAceSetUser1 + 2.
        RequireAccess(tables, caller, kAceSetUser1 + (object - kUser1));
        return SetAuthorityCell(*user, column, value);
    }

    // Guards everything below, so a branch added after this line is for admins only.
    RequireAccess(tables, caller, kAdminsOnly);
    if (Authority* admin = Member(tables.admins, kAdmin1, object)) return SetAuthorityCell(*admin, column, value);
    if (Authority* owner = Member(tables.admins, kPinAdmin1, object); owner && column == kPinColumn) {
        owner->pin = ToText(value);
        return;
    }
    Require(IsAce(tables, object) && column == kBooleanExprColumn, Status::NotAuthorized);
    // Replaces the whole set instead of adding to it; an authority that the new expression omits
    // loses its access.
    tables.grants[object] = ToAuthorities(value);
}

}  // namespace

void OpalTables::Activate() {
    // Without this return a repeated Activate would overwrite a PIN that Admin1 has set since with
    // the SID's.
    if (lockingSpActive) return;
    lockingSpActive = true;
    admins[0].enabled = 1;
    admins[0].pin = sidPin;
}

Value OpalTables::Get(Caller caller, uint64_t object, const Value& parameters) const {
    const Value& cellBlock = parameters[0];
    if (object == kDataStore) {
        RequireAccess(*this, caller, kAceDataStoreGetAll);
        const uint64_t first = Required(cellBlock, kStartRow).AsInteger();
        const uint64_t last = Required(cellBlock, kEndRow).AsInteger();
        // Rows are inclusive at both ends: 0 to 15 yields 16 bytes, and 1023 is the highest row.
        Require(first <= last && last < dataStore.size());
        return Value::List({Value::Bytes({dataStore.data() + first, dataStore.data() + last + 1})});
    }
    const uint64_t column = Required(cellBlock, kStartColumn).AsInteger();
    // One column per call; a wider range throws.
    Require(Required(cellBlock, kEndColumn).AsInteger() == column);
    // The reply nests a list for the row inside the list of results, with the column number as the
    // name of the value.
    return Value::List({Value::List({Value::Named(Value::Integer(column), GetCell(*this, caller, object, column))})});
}

void OpalTables::Set(Caller caller, uint64_t object, const Value& parameters) {
    const Value& values = Required(parameters, kValues);
    if (object == kDataStore) {
        RequireAccess(*this, caller, kAdminsOnly);
        const uint64_t row = Required(parameters, kWhere).AsInteger();
        // The first test keeps the subtraction from wrapping. From row 1000, at most 24 bytes fit.
        Require(row < dataStore.size() && values.AsBytes().size() <= dataStore.size() - row);
        std::ranges::copy(values.bytes, dataStore.data() + row);
        return;
    }
    // A row makes sense only for the data store; for other objects the UID already names the row.
    Require(parameters.Find(kWhere) == nullptr);
    // Cells are written in order, and a throw keeps the earlier ones. OpalDevice::RunMethod
    // therefore calls Set on a copy.
    for (const Value& cell : values.AsList()) SetCell(*this, caller, object, cell.Name().AsInteger(), cell.Content());
}

}  // namespace ostrivan::sim::tcg
