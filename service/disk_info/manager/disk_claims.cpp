#include "service/disk_info/manager/disk_claims.h"

namespace ostrivan {

IDIMOwningDev& DiskClaims::Claim(uint8_t disk) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return CanClaim(disk); });
    return claims_.try_emplace(disk, manager_, disk).first->second;
}

// A waiting LockAll goes first once the last claim has ended. Until then further disks can be claimed: the holder of
// one disk may need a second before it lets go.
bool DiskClaims::CanClaim(uint8_t disk) const {
    const bool lockAllIsNext = claims_.empty() && waitingToLockAll_ > 0;
    return !allLocked_ && !lockAllIsNext && !claims_.contains(disk);
}

bool DiskClaims::Release(uint8_t disk) {
    const std::scoped_lock lock(mutex_);
    const bool wasClaimed = claims_.erase(disk) > 0;
    changed_.notify_all();
    return wasClaimed;
}

IDIMOwningAllDev& DiskClaims::LockAll() {
    std::unique_lock lock(mutex_);
    ++waitingToLockAll_;
    changed_.wait(lock, [&] { return !allLocked_ && claims_.empty(); });
    --waitingToLockAll_;
    allLocked_ = true;
    return allDevices_;
}

void DiskClaims::UnlockAll() {
    const std::scoped_lock lock(mutex_);
    allLocked_ = false;
    changed_.notify_all();
}

}  // namespace ostrivan
