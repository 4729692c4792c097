/*
 * Answers device-tree queries from the entries of the computer's drives. Both queries walk a list
 * that is built anew on each call, so an unplugged drive is gone from the next answer.
 */
#include "sim/device_tree.h"

namespace ostrivan::sim {

std::optional<std::vector<platform::DeviceNode>> DeviceTree::List(platform::InterfaceClass interfaceClass) {
    if (const auto error = listErrors.find(interfaceClass); error != listErrors.end()) {
        // An empty optional means failure, with the cause in the thread's last error; a class
        // without entries gives an empty list.
        SetLastError(error->second);
        return std::nullopt;
    }
    std::vector<platform::DeviceNode> nodes;
    for (const TreeEntry* entry : Entries()) {
        if (entry->interfaceClass == interfaceClass) nodes.push_back(entry->node);
    }
    return nodes;
}

std::vector<uint32_t> DeviceTree::Children(uint32_t instance) {
    std::vector<uint32_t> children;
    for (const TreeEntry* entry : Entries()) {
        if (entry->parent == instance) children.push_back(entry->node.instance);
    }
    return children;
}

std::vector<const TreeEntry*> DeviceTree::Entries() const {
    std::vector<const TreeEntry*> entries;
    for (const Drive* drive : computer_.Drives()) {
        if (!drive->IsPresent()) continue;
        // These pointers lead into the drives' trees, which must not change meanwhile.
        for (const TreeEntry& entry : drive->tree) entries.push_back(&entry);
    }
    return entries;
}

extern "C" platform::IDeviceTree* GetPlatformDeviceTree() {
    return &Computer::Current().Component<DeviceTree>();
}

}  // namespace ostrivan::sim
