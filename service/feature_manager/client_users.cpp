#include "service/feature_manager/client_users.h"

#include <algorithm>
#include <iterator>

namespace ostrivan {

void ClientUsers::Note(const UserKey& user, DWORD process) {
    if (!user.IsKnown()) return;
    const std::lock_guard lock(mutex_);
    const auto known = users_.find(user);
    if (known != users_.end() && known->second.processes.contains(process)) {
        known->second.lastNoted = ++notes_;
        return;
    }
    Handle opened(OpenProcess(SYNCHRONIZE, /*inherit*/ FALSE, process));
    if (!opened || WaitForSingleObject(opened.get(), 0) != WAIT_TIMEOUT) return;

    if (known == users_.end()) MakeRoom();
    Present& present = users_[user];
    if (!IsThere(present)) present.presence = ++lastPresence_;
    if (present.processes.size() >= kMostProcesses) present.processes.erase(present.processes.begin());
    present.processes.insert_or_assign(process, std::move(opened));
    present.lastNoted = ++notes_;
}

uint64_t ClientUsers::PresenceOf(const UserKey& user) {
    const std::lock_guard lock(mutex_);
    const auto known = users_.find(user);
    if (known == users_.end()) return 0;
    if (IsThere(known->second)) return known->second.presence;
    users_.erase(known);
    return 0;
}

bool ClientUsers::IsThere(Present& present) {
    std::erase_if(present.processes,
                  [](const auto& process) { return WaitForSingleObject(process.second.get(), 0) != WAIT_TIMEOUT; });
    return !present.processes.empty();
}

void ClientUsers::MakeRoom() {
    if (users_.size() < kMostUsers) return;
    for (auto user = users_.begin(); user != users_.end();)
        user = IsThere(user->second) ? std::next(user) : users_.erase(user);
    if (users_.size() < kMostUsers) return;
    users_.erase(std::ranges::min_element(users_, {}, [](const auto& user) { return user.second.lastNoted; }));
}

}  // namespace ostrivan
