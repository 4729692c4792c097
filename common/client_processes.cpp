#include "common/client_processes.h"

#include <algorithm>
#include <iterator>
#include <tuple>

#include "common/user_asker.h"
#include "platform/sessions.h"

namespace ostrivan {

ClientProcesses::~ClientProcesses() = default;

// And OnEnded has returned, so that it touches nothing freed.
ClientProcesses::Process::~Process() {
    if (wait) UnregisterWaitEx(wait, INVALID_HANDLE_VALUE);
}

void CALLBACK ClientProcesses::OnEnded(void* process, BOOLEAN /*timedOut*/) {
    static_cast<Process*>(process)->ended = true;
}

namespace {

// Of a request's asker: no client in particular (the request's origin names it).
constexpr uint32_t kNoClient = 0;

std::optional<uint32_t> SessionOf(DWORD process) {
    return platform::Sessions().SessionOfProcess(process);
}

}  // namespace

ClientProcesses::Noted ClientProcesses::Note(const UserKey& user, DWORD process) {
    if (!user.IsKnown()) return {SessionOf(process), LogAskerOfUser(user, kNoClient)};
    {
        const std::lock_guard lock(mutex_);
        const auto known = users_.find(user);
        if (known != users_.end()) {
            const auto kept = known->second.processes.find(process);
            if (kept != known->second.processes.end() && kept->second->sessionFound) {
                kept->second->lastNoted = known->second.lastNoted = ++notes_;
                return {kept->second->session, known->second.asker};
            }
        }
    }
    // Held before its session is looked up, so that the session is that of the process that is held.
    Handle opened(OpenProcess(SYNCHRONIZE, /*inherit*/ FALSE, process));
    const std::optional<uint32_t> session = SessionOf(process);
    const std::lock_guard lock(mutex_);
    if (Process* const kept = Keep(user, process, std::move(opened))) {
        if (!kept->sessionFound) kept->session = session;
        kept->sessionFound = true;
        return {kept->session, users_[user].asker};
    }
    return {session, LogAskerOfUser(user, kNoClient)};
}

void ClientProcesses::Note(const UserKey& user, DWORD process, Handle opened) {
    if (!user.IsKnown()) return;
    const std::lock_guard lock(mutex_);
    Keep(user, process, std::move(opened));
}

ClientProcesses::Process* ClientProcesses::Keep(const UserKey& user, DWORD process, Handle opened) {
    const auto known = users_.find(user);
    if (known != users_.end()) {
        const auto kept = known->second.processes.find(process);
        if (kept != known->second.processes.end()) {
            kept->second->lastNoted = known->second.lastNoted = ++notes_;
            return kept->second.get();
        }
    }
    if (!opened || WaitForSingleObject(opened.get(), 0) != WAIT_TIMEOUT) return nullptr;
    if (known == users_.end() && !MakeRoomForAUser()) return nullptr;

    const auto [entry, isNew] = users_.try_emplace(user);
    Present& present = entry->second;
    if (isNew) present.asker = LogAskerOfUser(user, kNoClient);
    if (!IsThere(user, present)) present.presence = ++lastPresence_;
    if (present.processes.size() >= kMostProcessesOfAUser) {
        if (present.pinned >= present.processes.size()) return nullptr;
        // One that has ended first, and never a pinned one.
        const auto oldest = std::ranges::min_element(present.processes, {}, [](const auto& kept) {
            return std::tuple(kept.second->pins > 0, !kept.second->ended, kept.second->lastNoted);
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
    Process* const added = present.processes.emplace(process, std::move(kept)).first->second.get();
    // A host may name another user for a process than before (as its token may say once it has changed); the last
    // one counts.
    if (user.IsKnown()) owners_.insert_or_assign(process, user);
    return added;
}

std::optional<UserKey> ClientProcesses::UserOf(DWORD process) {
    const std::lock_guard lock(mutex_);
    const auto owner = owners_.find(process);
    return owner == owners_.end() ? std::nullopt : std::optional(owner->second);
}

uint64_t ClientProcesses::PresenceOf(const UserKey& user) {
    if (!user.IsKnown()) return 0;
    const std::lock_guard lock(mutex_);
    const auto known = users_.find(user);
    if (known == users_.end()) return 0;
    if (IsThere(user, known->second)) return known->second.presence;
    if (known->second.processes.empty()) users_.erase(known);
    return 0;
}

bool ClientProcesses::Pin(const UserKey& user, DWORD process) {
    Handle opened(OpenProcess(SYNCHRONIZE, /*inherit*/ FALSE, process));
    const std::lock_guard lock(mutex_);
    Process* const kept = Keep(user, process, std::move(opened));
    // One that Windows has not yet told of is looked at: a process that has ended owns nothing from now on.
    if (!kept) return false;
    if (!kept->ended && WaitForSingleObject(kept->handle.get(), 0) != WAIT_TIMEOUT) kept->ended = true;
    if (kept->ended) return false;
    if (kept->pins++ == 0) ++users_[user].pinned;
    return true;
}

void ClientProcesses::Unpin(const UserKey& user, DWORD process) {
    const std::lock_guard lock(mutex_);
    const auto known = users_.find(user);
    if (known == users_.end()) return;
    Present& present = known->second;
    const auto kept = present.processes.find(process);
    if (kept == present.processes.end() || kept->second->pins == 0 || --kept->second->pins > 0) return;
    --present.pinned;
    if (!user.IsKnown() || kept->second->ended) Drop(user, present, kept);
    if (present.processes.empty()) users_.erase(known);
}

bool ClientProcesses::HasEnded(const UserKey& user, DWORD process, bool look) {
    const std::lock_guard lock(mutex_);
    Process* const kept = Find(user, process);
    if (!kept) return true;
    if (!kept->ended && look && WaitForSingleObject(kept->handle.get(), 0) != WAIT_TIMEOUT) kept->ended = true;
    return kept->ended;
}

ClientProcesses::Process* ClientProcesses::Find(const UserKey& user, DWORD process) {
    const auto known = users_.find(user);
    if (known == users_.end()) return nullptr;
    const auto kept = known->second.processes.find(process);
    return kept == known->second.processes.end() ? nullptr : kept->second.get();
}

bool ClientProcesses::IsThere(const UserKey& user, Present& present) {
    bool there = false;
    for (auto process = present.processes.begin(); process != present.processes.end();) {
        const auto next = std::next(process);
        Process& kept = *process->second;
        // Without Windows' wait, a look, as the wait could not be had.
        if (!kept.wait && WaitForSingleObject(kept.handle.get(), 0) != WAIT_TIMEOUT) kept.ended = true;
        if (!kept.ended) {
            there = true;
        } else if (kept.pins == 0) {
            Drop(user, present, process);
        }
        process = next;
    }
    return there;
}

void ClientProcesses::Drop(const UserKey& user, Present& present, Processes::iterator process) {
    const auto owner = owners_.find(process->first);
    if (owner != owners_.end() && owner->second == user) owners_.erase(owner);
    if (process->second->pins > 0) --present.pinned;
    present.processes.erase(process);
}

bool ClientProcesses::MakeRoomForAUser() {
    if (users_.size() < kMostUsers) return true;
    for (auto user = users_.begin(); user != users_.end();) {
        if (IsThere(user->first, user->second) || !user->second.processes.empty()) {
            ++user;
        } else {
            user = users_.erase(user);
        }
    }
    if (users_.size() < kMostUsers) return true;
    // Whoever pins bounds its pins far below the users that may be kept: one that has none is there.
    auto last = users_.end();
    for (auto user = users_.begin(); user != users_.end(); ++user) {
        if (user->second.pinned == 0 && (last == users_.end() || user->second.lastNoted < last->second.lastNoted))
            last = user;
    }
    if (last == users_.end()) return false;
    while (!last->second.processes.empty()) Drop(last->first, last->second, last->second.processes.begin());
    users_.erase(last);
    return true;
}

}  // namespace ostrivan
