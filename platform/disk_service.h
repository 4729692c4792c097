// The Virtual Disk Service, which keeps Windows' own picture of the disks. Any thread that has initialised COM may
// call.
#pragma once

namespace ostrivan::platform {

struct IDiskService {
    // Loads the service, waits until it is ready and has it read the disks again. False when a step fails.
    virtual bool Refresh() = 0;

protected:
    ~IDiskService() = default;
};

extern "C" IDiskService* GetPlatformDiskService();

inline IDiskService& DiskService() {
    return *GetPlatformDiskService();
}

}  // namespace ostrivan::platform
