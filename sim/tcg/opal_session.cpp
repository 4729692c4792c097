// The device's inside: sessions, transactions and the methods that run in them.
#include <map>

#include "sim/tcg/opal_device.h"
#include "sim/tcg/opal_uids.h"

namespace ostrivan::sim {

using namespace tcg;

namespace {

// The three required parameters are read by position, while the optional ones below are looked up
// by name with Find, so a host may leave those out.
enum StartSessionPosition { kHostSessionId = 0, kSpId = 1, kWrite = 2 };
enum StartSessionName { kHostChallenge = 0, kHostSigningAuthority = 3 };

// A session that names no authority runs as kAnybody. A value that is not an 8-byte UID throws
// MethodError.
uint64_t PresentedAuthority(const Value& parameters) {
    const Value* authority = parameters.Find(kHostSigningAuthority);
    return authority ? authority->AsUid() : kAnybody;
}

OpalDevice::Request RequestOf(uint64_t method) {
    switch (method) {
        case kGet: return OpalDevice::Request::Get;
        case kSet: return OpalDevice::Request::Set;
        case kActivate: return OpalDevice::Request::Activate;
        case kRevert: return OpalDevice::Request::Revert;
        default: return OpalDevice::Request::Discarded;
    }
}

}  // namespace

// The exchange stays Discarded until the call is known to be a StartSession; from then on a
// failure is answered with a SyncSession that carries the error status.
Octets OpalDevice::StartSession(std::span<const uint8_t> payload, Exchange& exchange) {
    const auto call = ParseCall(payload);
    if (!call || call->object != kSessionManager || call->method != kStartSession) return {};
    exchange.request = Request::StartSession;
    try {
        const Value& parameters = call->parameters;
        // Recorded before the checks, so a refused or failed attempt still shows which authority
        // was presented.
        exchange.object = PresentedAuthority(parameters);
        Require(!IsRefused(), Status::Fail);
        Require(!session_, Status::NoSessionsAvailable);
        // The assignment happens after all initialisers have run, so a throw from Authenticate or
        // from a badly typed parameter leaves session_ empty.
        session_ = Session{
            .caller = Authenticate(parameters),
            .hostNumber = static_cast<uint32_t>(parameters[kHostSessionId].AsInteger()),
            .tperNumber = nextTperNumber_++,
            .writable = parameters[kWrite].AsBool(),
            .transaction = std::nullopt,
        };
    } catch (const MethodError& error) {
        return EncodeSyncSession(error.status, 0, 0);
    }
    exchange.succeeded = true;
    return EncodeSyncSession(Status::Success, session_->hostNumber, session_->tperNumber);
}

Caller OpalDevice::Authenticate(const Value& parameters) const {
    const Caller caller{parameters[kSpId].AsUid(), PresentedAuthority(parameters)};
    // The Locking SP takes sessions only once Activate has run.
    Require(caller.sp == kAdminSp || (caller.sp == kLockingSp && tables.lockingSpActive));
    if (caller.authority == kAnybody) return caller;

    // Holds only the PINs that count for the chosen SP. A disabled admin is left out, so it fails
    // in the same way as an unknown authority.
    std::map<uint64_t, std::string> pins;
    if (caller.sp == kAdminSp) {
        // The qualifier is needed: inside a member function plain kPsid would name OpalDevice's
        // PSID text, not the authority's UID.
        pins = {{kSid, tables.sidPin}, {tcg::kPsid, psid}};
    } else {
        for (size_t i = 0; i < tables.admins.size(); ++i) {
            if (tables.admins[i].enabled) pins[kAdmin1 + i] = tables.admins[i].pin;
        }
    }
    const auto pin = pins.find(caller.authority);
    const Value* challenge = parameters.Find(kHostChallenge);
    // The pin lookup is tested first because the last operand dereferences it; a missing challenge
    // also ends in NotAuthorized.
    Require(pin != pins.end() && challenge && challenge->AsBytes() == Octets(pin->second.begin(), pin->second.end()),
            Status::NotAuthorized);
    return caller;
}

Octets OpalDevice::ContinueSession(std::span<const uint8_t> payload, Exchange& exchange) {
    if (payload.size() == 1 && payload[0] == kEndOfSession) {
        exchange.request = Request::EndSession;
        // A refused end of session gets an empty payload and leaves the session open.
        if (IsRefused()) return {};
        session_.reset();
        exchange.succeeded = true;
        return {kEndOfSession};
    }
    if (payload.size() == 2 && payload[0] == kStartTransaction) return StartTransaction(exchange);
    if (payload.size() == 2 && payload[0] == kEndTransaction) return EndTransaction(payload[1] == 0, exchange);
    if (const auto call = ParseCall(payload)) return CallMethod(*call, exchange);

    // A token stream that makes no sense aborts the session.
    session_.reset();
    return {};
}

Octets OpalDevice::StartTransaction(Exchange& exchange) {
    exchange.request = Request::StartTransaction;
    // Transactions do not nest: a second start is answered with status 1 and leaves the open one
    // untouched.
    exchange.succeeded = !IsRefused() && !session_->transaction;
    // Methods now work on this copy, and `tables` keeps the committed state until EndTransaction.
    if (exchange.succeeded) session_->transaction = tables;
    return {kStartTransaction, !exchange.succeeded};
}

// The reply's status says what became of the changes, so an abort that the host asked for is answered with 1 too.
Octets OpalDevice::EndTransaction(bool commit, Exchange& exchange) {
    exchange.request = commit ? Request::Commit : Request::Abort;
    exchange.succeeded = !IsRefused() && session_->transaction;
    const bool committed = commit && exchange.succeeded;
    if (committed) tables = *session_->transaction;
    // Runs on every path, so a refused commit drops the copy just as an abort does.
    session_->transaction.reset();
    return {kEndTransaction, !committed};
}

Octets OpalDevice::CallMethod(const MethodCall& call, Exchange& exchange) {
    exchange.request = RequestOf(call.method);
    exchange.object = call.object;
    try {
        Require(!IsRefused(), Status::Fail);
        // May close the session (Revert), so nothing after this call may use session_.
        const Value results = RunMethod(call);
        exchange.succeeded = true;
        return EncodeResult(results, Status::Success);
    } catch (const MethodError& error) {
        return EncodeResult(Value::List({}), error.status);
    }
}

Value OpalDevice::RunMethod(const MethodCall& call) {
    const Caller caller = session_->caller;
    // Inside a transaction, Get sees the uncommitted changes because it reads the same copy that
    // Set writes.
    OpalTables& current = session_->transaction ? *session_->transaction : tables;
    if (call.method == kGet) return current.Get(caller, call.object, call.parameters);

    Require(session_->writable, Status::NotAuthorized);
    if (call.method == kSet) {
        // Set can throw after writing some columns. Working on a copy makes the method all or
        // nothing.
        OpalTables changed = current;
        changed.Set(caller, call.object, call.parameters);
        current = changed;
    } else if (call.method == kActivate) {
        Require(call.object == kLockingSp && caller.authority == kSid, Status::NotAuthorized);
        current.Activate();
    } else {
        Require(call.method == kRevert && call.object == kAdminSp &&
                    (caller.authority == kSid || caller.authority == tcg::kPsid),
                Status::NotAuthorized);
        // Revert bypasses an open transaction and replaces the committed tables at once. The SID's
        // PIN becomes the MSID again, and grants, users and data store start afresh.
        tables = OpalTables(tables.msid);
        // This also destroys the transaction that `current` may refer to, so `current` must not be
        // touched from here on.
        session_.reset();
        // Called last, so the callback finds factory tables and no open session.
        if (onRevert) onRevert();
    }
    return Value::List({});
}

}  // namespace ostrivan::sim
