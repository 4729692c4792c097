// Who may work on which disk: any number of disks claimed one by one, or all of them locked at once.
//
// A claim may be ended by another thread than the one that made it, which rules out a standard shared mutex.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "interfaces/disk_info/disk_info_manager.h"

namespace ostrivan {

class DiskClaims {
public:
    explicit DiskClaims(IDIM& manager) : manager_(manager), allDevices_(manager) {}

    // Waits until the disk is free and the disks are not locked.
    IDIMOwningDev& Claim(uint8_t disk);
    // False when the disk is not claimed.
    bool Release(uint8_t disk);

    // Waits until no disk is claimed and nobody else has locked them.
    IDIMOwningAllDev& LockAll();
    void UnlockAll();

private:
    class OwningDev final : public IDIMOwningDev {
    public:
        OwningDev(IDIM& manager, uint8_t disk) : manager_(manager), disk_(disk) {}

        int UpdateOneDiskInfo() override { return manager_.UpdateOneDiskInfo(disk_); }
        int UpdateSMARTInfo() override { return manager_.UpdateSMARTInfo(disk_); }
        int UpdateFreeSpace(const std::wstring& path, int64_t bytes) override {
            return manager_.UpdateFreeSpace(disk_, path, bytes);
        }

    private:
        IDIM& manager_;
        uint8_t disk_;
    };

    class OwningAllDev final : public IDIMOwningAllDev {
    public:
        explicit OwningAllDev(IDIM& manager) : manager_(manager) {}

        int UpdateDiskInfoHome() override { return manager_.UpdateDiskInfoHome(); }

    private:
        IDIM& manager_;
    };

    bool CanClaim(uint8_t disk) const;

    IDIM& manager_;
    OwningAllDev allDevices_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<uint8_t, OwningDev> claims_;
    int waitingToLockAll_ = 0;
    bool allLocked_ = false;
};

}  // namespace ostrivan
