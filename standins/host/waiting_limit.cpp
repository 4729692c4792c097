/*
 * Counts the messages and bytes that wait for one client, and charges a message longer than the
 * client's bytes to its user's room instead. Each Admit that returns nothing needs one Left with
 * the same size, since the size alone decides which count goes down. Losses form a run, which a
 * taken message ends.
 */
#include "standins/host/waiting_limit.h"

#include "common/log.h"

namespace ostrivan::standins {

bool LongRoom::Take(const UserKey& user, size_t size, size_t kept) {
    const std::lock_guard lock(mutex_);
    const auto held = held_.find(user);
    const size_t ofUser = held == held_.end() ? 0 : held->second;
    // `kept` weighs on the user's share only: with 32 MiB held, 20 MiB more fit when none is kept
    // (52 of 64), but not when 32 MiB are (84).
    if (ofUser + size + kept > kMostForUser || inAll_ + size > kMostInAll) return false;
    held_[user] = ofUser + size;
    inAll_ += size;
    return true;
}

void LongRoom::Give(const UserKey& user, size_t size) {
    const std::lock_guard lock(mutex_);
    const auto held = held_.find(user);
    if (held == held_.end()) return;
    held->second -= size;
    inAll_ -= size;
    if (held->second == 0) held_.erase(held);
}

std::optional<WaitingLimit::Refusal> WaitingLimit::Admit(const std::string& client, size_t size) {
    const char* limit = nullptr;
    if (messages_ >= kMostMessages && !IsTaking()) {
        limit = kMessagesLimit;
    } else if (size > kMostBytes) {
        limit = TakeLongPlace(size);
    } else if (bytes_ + size > kMostBytes) {
        limit = kBytesLimit;
    } else {
        bytes_ += size;
    }
    if (!limit) {
        ++messages_;
        return std::nullopt;
    }
    const bool first = !overflowing_.exchange(true);
    if (first) LOG_ERROR(L"Dropping messages for " << client << L": " << limit);
    return Refusal{limit, first};
}

bool WaitingLimit::Unread() {
    return !overflowing_.exchange(true);
}

const char* WaitingLimit::TakeLongPlace(size_t size) {
    // The exchange claims the client's one long place in a single step. It comes last, so that a
    // message too long for any place claims none.
    if (size > kLongestClientMessage || longWaits_.exchange(true)) return kLongLimit;
    const bool untaken = longUntaken_;
    if (room_.Take(user_, size, untaken ? kLongestClientMessage : 0)) return nullptr;
    longWaits_ = false;
    return untaken ? kUntakenLimit : kLongLimit;
}

void WaitingLimit::Left(size_t size, bool taken) {
    --messages_;
    if (size > kMostBytes) {
        room_.Give(user_, size);
        // Set before longWaits_ is cleared, so that the next long message to get the place sees
        // how this one ended.
        longUntaken_ = !taken;
        longWaits_ = false;
    } else {
        bytes_ -= size;
    }
    if (!taken) return;
    lastTaken_ = GetTickCount64();
    overflowing_ = false;
}

bool WaitingLimit::IsTaking() const {
    const ULONGLONG taken = lastTaken_;
    // Without the test for 0, a client that never took a message would count as taking during the
    // computer's first 10 seconds.
    return taken != 0 && GetTickCount64() - taken < kTakingMs;
}

}  // namespace ostrivan::standins
