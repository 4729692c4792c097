#include "standins/host/waiting_limit.h"

#include "common/log.h"

namespace ostrivan::standins {
namespace {

// Of the messages longer than a client's bytes, for all clients of the host.
std::atomic<size_t> longBytes = 0;

}  // namespace

std::optional<WaitingLimit::Refusal> WaitingLimit::Admit(const std::string& client, size_t size) {
    const char* limit = nullptr;
    if (messages_ >= kMostMessages && !IsTaking()) {
        limit = kMessagesLimit;
    } else if (size > kMostBytes) {
        if (!TakeLongPlace(size)) limit = kLongLimit;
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

bool WaitingLimit::TakeLongPlace(size_t size) {
    if (size > kLongestClientMessage || longWaits_.exchange(true)) return false;
    size_t held = longBytes;
    while (held + size <= kMostLongBytes) {
        if (longBytes.compare_exchange_weak(held, held + size)) return true;
    }
    longWaits_ = false;
    return false;
}

void WaitingLimit::Left(size_t size, bool taken) {
    --messages_;
    if (size > kMostBytes) {
        longBytes -= size;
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
    return taken != 0 && GetTickCount64() - taken < kTakingMs;
}

}  // namespace ostrivan::standins
