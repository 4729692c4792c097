#include "tests/linux/sim/computer.h"

#include <iostream>

#include <gtest/gtest.h>

#include "linux/system/kernel.h"

namespace ostrivan {
namespace {

sim::Computer* computer = nullptr;

template <typename Kind>
Kind& AddDrive(const std::string& node, const std::string& model, const std::string& serial) {
    const auto drive = std::make_shared<Kind>();
    drive->model = model;
    drive->serial = serial;
    computer->nodes[node] = drive;
    return *drive;
}

sim::Drive* DriveForCommand(int descriptor) {
    if (!computer->openNodes.contains(descriptor)) {
        return nullptr;
    }
    sim::Drive* drive = computer->openNodes[descriptor];
    EXPECT_GT(drive->opens, std::ssize(drive->opcodes)) << "the node was kept open between two commands";
    return drive;
}

}  // namespace

sim::Computer::Computer() {
    computer = this;
}

sim::Computer::~Computer() {
    EXPECT_TRUE(openNodes.empty());
    computer = nullptr;
}

sim::SataDrive& sim::Computer::AddSata(const std::string& node, const std::string& model, const std::string& serial) {
    return AddDrive<SataDrive>(node, model, serial);
}

sim::NvmeDrive& sim::Computer::AddNvme(const std::string& node, const std::string& model, const std::string& serial) {
    return AddDrive<NvmeDrive>(node, model, serial);
}

std::optional<std::vector<std::string>> kernel::ListDevices(const char* folder) {
    EXPECT_STREQ(folder, "/dev/");
    constexpr int kListingsPerScan = 2;
    if (computer->listings++ == kListingsPerScan && computer->beforeRescan) {
        computer->beforeRescan();
    }
    std::vector<std::string> names;
    for (const auto& [name, drive] : computer->nodes) {
        names.insert(names.begin(), name);  // a real folder is not sorted either
    }
    return names;
}

int kernel::Open(const char* path, int flags) {
    EXPECT_EQ(flags, 0x2002);
    const auto node = computer->nodes.find(std::string(path).substr(std::size("/dev/") - 1));
    if (node != computer->nodes.end() && node->second->beforeOpen) {
        node->second->beforeOpen();
    }
    if (node == computer->nodes.end() || node->second->opens == node->second->opensAllowed) {
        return -1;
    }
    static int lastDescriptor = 100;
    ++node->second->opens;
    computer->openNodes[++lastDescriptor] = node->second.get();
    return lastDescriptor;
}

void kernel::Close(int descriptor) {
    EXPECT_EQ(computer->openNodes.erase(descriptor), 1U);
}

int kernel::ScsiIoctl(int descriptor, sg_io_hdr& request) {
    sim::Drive* drive = DriveForCommand(descriptor);
    return drive != nullptr ? drive->Scsi(request) : -1;
}

int kernel::NvmeAdminIoctl(int descriptor, nvme_admin_cmd& request) {
    sim::Drive* drive = DriveForCommand(descriptor);
    return drive != nullptr ? drive->Admin(request) : -1;
}

void kernel::RunShell(const char* command) {
    std::cout << '<' << command << ">\n";
}

void kernel::Sleep(std::chrono::milliseconds duration) {
    computer->slept += duration;
}

}  // namespace ostrivan
