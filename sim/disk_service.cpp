/*
 * Counts a refresh only while the service is available; otherwise the call fails and the count
 * stays.
 */
#include "sim/disk_service.h"

#include "sim/computer.h"

namespace ostrivan::sim {

bool DiskService::Refresh() {
    if (!available) return false;
    ++refreshes;
    return true;
}

extern "C" platform::IDiskService* GetPlatformDiskService() {
    return &Computer::Current().Component<DiskService>();
}

}  // namespace ostrivan::sim
