#include "standins/host/known_users.h"

#include <map>
#include <memory>
#include <mutex>

#include "common/access_list.h"
#include "common/handle.h"

namespace ostrivan::standins {
namespace {

constexpr size_t kMostKnown = 256;

bool HasEnded(const Handle& process) {
    return WaitForSingleObject(process.get(), 0) != WAIT_TIMEOUT;
}

class KnownUsers {
public:
    std::wstring Of(DWORD process) {
        {
            const std::lock_guard lock(mutex_);
            // A process that is held keeps its id: the id still names the process whose user was looked up, whether it
            // has ended since or not. So there is no need to look at the process, a round trip to the kernel.
            const auto known = known_.find(process);
            if (known != known_.end()) return known->second.user;
        }
        // Held before its user is looked up, so that the user is the one of the process that is held.
        Handle opened(OpenProcess(SYNCHRONIZE, /*inherit*/ FALSE, process));
        std::wstring user = ProcessUserSid(process);
        if (!opened || user.empty()) return user;

        const std::lock_guard lock(mutex_);
        if (known_.size() >= kMostKnown) {
            std::erase_if(known_, [](const auto& known) { return HasEnded(known.second.process); });
        }
        if (known_.size() >= kMostKnown) known_.erase(known_.begin());
        known_.insert_or_assign(process, Known{std::move(opened), user});
        return user;
    }

private:
    struct Known {
        Handle process;
        std::wstring user;
    };

    std::mutex mutex_;
    std::map<DWORD, Known> known_;
};

}  // namespace

UserOf KnownProcessUsers() {
    return [users = std::make_shared<KnownUsers>()](DWORD process) { return users->Of(process); };
}

}  // namespace ostrivan::standins
