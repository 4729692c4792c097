// The stand-in of the system-information manager. It answers from the simulated computer (sim/system_info.h).
#include "common/guard.h"
#include "common/text.h"
#include "interfaces/outside/system_info.h"
#include "interfaces/result.h"
#include "sim/system_info.h"

namespace ostrivan {
namespace {

sim::SystemInfo& System() {
    return sim::SystemInfoOf(sim::Computer::Current());
}

// Null when no drive has that number. The methods that use it then leave their outputs untouched
// and report nothing, so a caller has to fill these beforehand with values that it can tell from
// an answer.
const sim::DrivePort* FindPort(int physicalDrive) {
    sim::Drive* drive = sim::Computer::Current().FindDrive(static_cast<uint32_t>(physicalDrive));
    return drive ? &sim::PortOf(*drive) : nullptr;
}

class SysInfoManager final : public Implements<ISysInfoManager> {
public:
    void Release() override { delete this; }

    bool GetSystemInfoFlag() override { return System().flag; }

    void GetSataPortInfo(int physicalDrive, int32_t* controllerMode, int32_t* portMaxLinkSpeed) override {
        if (const sim::DrivePort* port = FindPort(physicalDrive)) {
            *controllerMode = port->sataMode;
            *portMaxLinkSpeed = port->sataMaxLinkSpeed;
        }
    }

    void GetNVMeInfo(const char* devicePath, NvmeLinkInfo* info) override {
        // The path may name a device that is no drive, or none at all: the cast gives null for
        // both, and `info` stays as it was.
        if (auto* drive = dynamic_cast<sim::Drive*>(sim::Computer::Current().FindDevice(AnsiToWide(devicePath)))) {
            *info = sim::PortOf(*drive).nvme;
        }
    }

    void GetUsbInfo(int physicalDrive, uint16_t* protocol, uint8_t* speed) override {
        if (const sim::DrivePort* port = FindPort(physicalDrive)) {
            *protocol = port->usbProtocol;
            *speed = port->usbSpeed;
        }
    }

    void GetControllerInfo(int physicalDrive, DriveControllerInfo* info) override {
        if (const sim::DrivePort* port = FindPort(physicalDrive)) *info = port->controller;
    }

    bool IsOSTrimEnabled() override { return System().trimEnabled; }

    bool SetOSTrim(bool enable) override {
        sim::SystemInfo& system = System();
        // Refuses even when the setting already has the wanted value.
        if (!system.trimCanChange) return false;
        // The exchange gives the former value, so only a real change counts: enabling TRIM twice
        // from off returns true both times but adds 1.
        if (system.trimEnabled.exchange(enable) != enable) ++system.trimChanges;
        return true;
    }

    // Points into the simulated computer's own record, not to a copy, so the caller must not free
    // it and sees later changes to it.
    const SysInfoRecord* GetSysInfo() override { return &System().record; }
};

}  // namespace

int GetNewSIM(ISysInfoManager** out) {
    return Guard(LOG_SITE, kFailure, [&] {
        // Runs before the check below, so what a test hooks in here can still change `available`
        // and thereby decide this very call.
        if (System().whileMaking) System().whileMaking();
        if (!System().available) return kFailure;
        *out = new SysInfoManager;
        return kSuccess;
    });
}

}  // namespace ostrivan
