#include "common/client_processes.h"

#include <algorithm>
#include <iterator>

namespace ostrivan {

ClientProcesses::~ClientProcesses() = default;

// And OnEnded has returned, so that it touches nothing freed.
ClientProcesses::Process::~Process() {
    if (wait) UnregisterWaitEx(wait, INVALID_HANDLE_VALUE);
}

void CALLBACK ClientProcesses::OnEnded(void* process, BOOLEAN /*timedOut*/) {
    static_cast<Process*>(process)->ended = true;
}

void ClientProcesses::Note(const UserKey& user, DWORD process) {
    Note(user, process, Handle(OpenProcess(SYNCHRONIZE, /*inherit*/ FALSE, process)));
}

void ClientProcesses::Note(const UserKey& user, DWORD process, Handle opened) {
    if (!user.IsKnown()) return;
    const std::lock_guard lock(mutex_);
    const auto known = users_.find(user);
    if (known != users_.end()) {
        const auto kept = known->second.processes.find(process);
        if (kept != known->second.processes.end()) {
            kept->second->lastNoted = known->second.lastNoted = ++notes_;
            return;
        }
    }
    if (!opened || WaitForSingleObject(opened.get(), 0) != WAIT_TIMEOUT) return;

    if (known == users_.end()) MakeRoomForAUser();
    Present& present = users_[user];
    if (!IsThere(user, present)) present.presence = ++lastPresence_;
    if (present.processes.size() >= kMostProcessesOfAUser) {
        const auto oldest = std::ranges::min_element(present.processes, {}, [](const auto& kept) {
            return std::pair(!kept.second->ended, kept.second->lastNoted);
        });
        Drop(user, present, oldest);
    }
    auto kept = std::make_unique<Process>();
    kept->handle = std::move(opened);
    kept->lastNoted = present.lastNoted = ++notes_;
    if (!RegisterWaitForSingleObject(&kept->wait, kept->handle.get(), OnEnded, kept.get(), INFINITE,
                                     WT_EXECUTEONLYONCE | WT_EXECUTEINWAITTHREAD)) {
        kept->wait = nullptr;
        kept->ended = WaitForSingleObject(kept->handle.get(), 0) != WAIT_TIMEOUT;  // then looked at as it is noted
    }
    present.processes.emplace(process, std::move(kept));
    // A host may name another user for a process than before (as its token may say once it has changed); the last
    // one counts.
    owners_.insert_or_assign(process, user);
}

std::optional<UserKey> ClientProcesses::UserOf(DWORD process) {
    const std::lock_guard lock(mutex_);
    const auto owner = owners_.find(process);
    return owner == owners_.end() ? std::nullopt : std::optional(owner->second);
}

uint64_t ClientProcesses::PresenceOf(const UserKey& user) {
    const std::lock_guard lock(mutex_);
    const auto known = users_.find(user);
    if (known == users_.end()) return 0;
    if (IsThere(user, known->second)) return known->second.presence;
    users_.erase(known);
    return 0;
}

bool ClientProcesses::IsThere(const UserKey& user, Present& present) {
    for (auto process = present.processes.begin(); process != present.processes.end();) {
        const auto next = std::next(process);
        // Without Windows' wait, a look, as the wait could not be had.
        if (!process->second->wait && WaitForSingleObject(process->second->handle.get(), 0) != WAIT_TIMEOUT)
            process->second->ended = true;
        if (process->second->ended) Drop(user, present, process);
        process = next;
    }
    return !present.processes.empty();
}

void ClientProcesses::Drop(const UserKey& user, Present& present,
                           std::map<DWORD, std::unique_ptr<Process>>::iterator process) {
    const auto owner = owners_.find(process->first);
    if (owner != owners_.end() && owner->second == user) owners_.erase(owner);
    present.processes.erase(process);
}

void ClientProcesses::MakeRoomForAUser() {
    if (users_.size() < kMostUsers) return;
    for (auto user = users_.begin(); user != users_.end();) {
        if (IsThere(user->first, user->second)) {
            ++user;
        } else {
            user = users_.erase(user);
        }
    }
    if (users_.size() < kMostUsers) return;
    const auto last = std::ranges::min_element(users_, {}, [](const auto& user) { return user.second.lastNoted; });
    while (!last->second.processes.empty()) Drop(last->first, last->second, last->second.processes.begin());
    users_.erase(last);
}

}  // namespace ostrivan
