#include "standins/host/known_users.h"

#include <windows.h>

#include "common/access_list.h"
#include "common/handle.h"

namespace ostrivan::standins {
namespace {

UserKey LookUp(ClientProcesses& processes, DWORD process) {
    // A process that is kept keeps its id: the id still names the process whose user was looked up, whether it has
    // ended since or not. So there is no need to look at the process, a round trip to the kernel.
    if (const std::optional<UserKey> known = processes.UserOf(process)) return *known;
    // Held before its user is looked up, so that the user is the one of the process that is held.
    Handle opened(OpenProcess(SYNCHRONIZE, /*inherit*/ FALSE, process));
    const UserKey user = ProcessUser(process);
    if (opened && user.IsKnown()) processes.Note(user, process, std::move(opened));
    return user;
}

}  // namespace

UserOf KnownProcessUsers(ClientProcesses& processes) {
    return [&processes](DWORD process) { return LookUp(processes, process); };
}

}  // namespace ostrivan::standins
