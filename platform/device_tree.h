// The devices that Windows knows, as SetupAPI and the configuration manager describe them.
//
// After a failure the thread's last error says why. Any thread may call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ostrivan::platform {

enum class InterfaceClass {
    kDisk,         // GUID_DEVINTERFACE_DISK
    kStoragePort,  // GUID_DEVINTERFACE_STORAGEPORT
};

// A property that cannot be read is left empty.
struct DeviceNode {
    uint32_t instance = 0;  // DEVINST
    std::wstring instanceId;
    std::vector<std::wstring> interfacePaths;  // of the class that was asked for
    std::vector<std::wstring> hardwareIds;
    std::optional<uint32_t> busNumber;
    std::optional<uint32_t> address;
    std::optional<std::wstring> driverProvider;
    std::optional<std::wstring> service;
};

struct IDeviceTree {
    // The present devices that have an interface of the class, in the system's order.
    virtual std::optional<std::vector<DeviceNode>> List(InterfaceClass interfaceClass) = 0;
    // The instances of a device's children; empty when it has none.
    virtual std::vector<uint32_t> Children(uint32_t instance) = 0;

protected:
    ~IDeviceTree() = default;
};

extern "C" IDeviceTree* GetPlatformDeviceTree();

inline IDeviceTree& DeviceTree() {
    return *GetPlatformDeviceTree();
}

}  // namespace ostrivan::platform
