#include "features/over_provisioning/manager/layout_claim.h"

#include <condition_variable>
#include <map>
#include <mutex>

#include "common/log.h"

namespace ostrivan::over_provisioning {
namespace {

struct Holder {
    DWORD thread;
    int claims;
};

std::mutex mutex;
std::condition_variable released;
std::map<int32_t, Holder> holders;  // by disk number

}  // namespace

LayoutClaim::LayoutClaim(int32_t diskNumber) : diskNumber_(diskNumber) {
    const DWORD thread = GetCurrentThreadId();
    std::unique_lock lock(mutex);
    const auto heldByOther = [&] {
        const auto holder = holders.find(diskNumber);
        return holder != holders.end() && holder->second.thread != thread;
    };
    if (heldByOther()) {
        LOG_INFO(L"Waiting for the layout work of another on disk " << diskNumber);
        released.wait(lock, [&] { return !heldByOther(); });
    }
    ++holders.try_emplace(diskNumber, Holder{thread, 0}).first->second.claims;
}

LayoutClaim::~LayoutClaim() {
    {
        const std::lock_guard lock(mutex);
        const auto holder = holders.find(diskNumber_);
        if (--holder->second.claims > 0) return;
        holders.erase(holder);
    }
    released.notify_all();
}

}  // namespace ostrivan::over_provisioning
