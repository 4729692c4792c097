// What the stand-in of the system-information manager reports about the simulated computer and about the port that
// each drive hangs on. Set these before the product looks.
#pragma once

#include <atomic>
#include <functional>

#include "interfaces/outside/system_info.h"
#include "sim/computer.h"

namespace ostrivan::sim {

struct SystemInfo {
    SystemInfo();

    SysInfoRecord record;  // as made, a desktop with every field filled and one entry in each list
    bool flag = false;
    bool available = true;              // false: the manager cannot be made, as when its library is broken
    std::function<void()> whileMaking;  // runs on the thread that asks for the manager, before the answer

    std::atomic<bool> trimEnabled = true;
    std::atomic<bool> trimCanChange = true;
    std::atomic<int> trimChanges = 0;
};

struct DrivePort {
    explicit DrivePort(Drive& drive);

    int32_t sataMode = kSataModeAhci;
    int32_t sataMaxLinkSpeed = 3;
    NvmeLinkInfo nvme;  // as made, PCIe 4.0 x4 on the driver that comes with Windows
    uint16_t usbProtocol = 0x0320;
    uint8_t usbSpeed = 3;
    DriveControllerInfo controller;
};

SystemInfo& SystemInfoOf(Computer& computer);
DrivePort& PortOf(Drive& drive);

}  // namespace ostrivan::sim
