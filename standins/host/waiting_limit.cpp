#include "standins/host/waiting_limit.h"

#include "common/log.h"

namespace ostrivan::standins {

std::optional<WaitingLimit::Refusal> WaitingLimit::Admit(const std::string& client, size_t size) {
    const char* limit = nullptr;
    if (bytes_ + size > kMostBytes) {
        limit = kBytesLimit;
    } else if (messages_ >= kMostMessages && !IsTaking()) {
        limit = kMessagesLimit;
    } else {
        ++messages_;
        bytes_ += size;
        return std::nullopt;
    }
    const bool first = !overflowing_.exchange(true);
    if (first) LOG_ERROR(L"Dropping messages for " << client << L": " << limit);
    return Refusal{limit, first};
}

void WaitingLimit::Left(size_t size, bool taken) {
    --messages_;
    bytes_ -= size;
    if (!taken) return;
    lastTaken_ = GetTickCount64();
    overflowing_ = false;
}

bool WaitingLimit::IsTaking() const {
    const ULONGLONG taken = lastTaken_;
    return taken != 0 && GetTickCount64() - taken < kTakingMs;
}

}  // namespace ostrivan::standins
