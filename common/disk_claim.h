#pragma once

#include "interfaces/disk_info/disk_info_manager.h"

namespace ostrivan {

// Holds the disk-information manager's claim on one disk, waiting for it without a limit. Empty when it was refused.
class DiskClaim {
public:
    DiskClaim(IDIM& disks, uint8_t disk) : disks_(disks), disk_(disk) {
        if (disks.ClaimDisk(disk, &claim_) != kSuccess) claim_ = nullptr;
    }
    DiskClaim(const DiskClaim&) = delete;
    ~DiskClaim() {
        if (claim_) disks_.ReleaseDisk(disk_);
    }

    explicit operator bool() const { return claim_ != nullptr; }
    IDIMOwningDev* operator->() const { return claim_; }

private:
    IDIM& disks_;
    const uint8_t disk_;
    IDIMOwningDev* claim_ = nullptr;
};

}  // namespace ostrivan
