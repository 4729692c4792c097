#include "standins/host/connection_limit.h"

#include "common/log.h"
#include "standins/host/process_user.h"

namespace ostrivan::standins {
namespace {

template <class Key>
size_t CountOf(const std::map<Key, size_t>& counts, const Key& key) {
    const auto found = counts.find(key);
    return found == counts.end() ? 0 : found->second;
}

}  // namespace

bool ConnectionLimit::Admit(Held& held) {
    const std::lock_guard lock(mutex_);
    const size_t holds = CountOf(connections_, held.process);
    if (holds == kMostPerProcess || (CountOf(users_, held.user) >= kMostPerUser && !Shed(held.user, holds))) {
        // One that makes connections as fast as it can would fill the log.
        LOG_REFUSAL_FOR(LogAskerOf(held.process, held.user),
                        L"Closing the connections of process " << held.process << L", which holds " << holds);
        return false;
    }
    ++connections_[held.process];
    ++users_[held.user];
    held_.push_back(&held);
    return true;
}

bool ConnectionLimit::Shed(const UserKey& user, size_t holds) {
    Held* oldest = nullptr;
    size_t most = holds + 1;
    for (Held* other : held_) {
        const size_t count = connections_[other->process];
        if (other->user == user && count > most) {
            oldest = other;
            most = count;
        }
    }
    if (!oldest) return false;
    oldest->shed = true;
    Uncount(*oldest);
    held_.remove(oldest);
    // Its waiting read or write ends at once; one that is past them finishes as it would have.
    CancelIoEx(oldest->pipe, nullptr);
    return true;
}

void ConnectionLimit::Leave(Held& held) {
    const std::lock_guard lock(mutex_);
    if (held.shed) return;
    Uncount(held);
    held_.remove(&held);
}

void ConnectionLimit::Uncount(const Held& held) {
    if (--connections_[held.process] == 0) connections_.erase(held.process);
    if (--users_[held.user] == 0) users_.erase(held.user);
}

}  // namespace ostrivan::standins
