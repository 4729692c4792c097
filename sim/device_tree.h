#pragma once

#include <map>

#include "platform/device_tree.h"
#include "sim/computer.h"

namespace ostrivan::sim {

// The device tree, made of the entries of the drives that are plugged in.
class DeviceTree final : public platform::IDeviceTree {
public:
    explicit DeviceTree(Computer& computer) : computer_(computer) {}

    // The Windows error with which listing a class fails.
    std::map<platform::InterfaceClass, DWORD> listErrors;

    std::optional<std::vector<platform::DeviceNode>> List(platform::InterfaceClass interfaceClass) override;
    std::vector<uint32_t> Children(uint32_t instance) override;

private:
    std::vector<const TreeEntry*> Entries() const;

    Computer& computer_;
};

}  // namespace ostrivan::sim
