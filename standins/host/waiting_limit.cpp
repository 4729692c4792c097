#include "standins/host/waiting_limit.h"

#include "common/log.h"

namespace ostrivan::standins {

bool WaitingLimit::Admit(const std::string& client, size_t size) {
    if (bytes_ + size > kMostBytes || (messages_ >= kMostMessages && !IsTaking())) {
        if (!overflowing_.exchange(true)) LOG_ERROR(L"Dropping messages for " << client << L", which takes too few");
        return false;
    }
    ++messages_;
    bytes_ += size;
    return true;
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
