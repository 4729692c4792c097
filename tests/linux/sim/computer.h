#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>

#include "tests/linux/sim/nvme_drive.h"
#include "tests/linux/sim/sata_drive.h"

namespace ostrivan::sim {

// While it lives, it answers the calls of linux/system/kernel.h. It fails the test when a node is left open, or when
// one opening carries more than one command. Shell commands are not run but written to standard output as <command>.
class Computer {
public:
    Computer();
    ~Computer();

    SataDrive& AddSata(const std::string& node, const std::string& model, const std::string& serial);
    NvmeDrive& AddNvme(const std::string& node, const std::string& model, const std::string& serial);

    std::map<std::string, std::shared_ptr<Drive>> nodes;  // by their names in /dev/
    std::map<int, Drive*> openNodes;
    std::chrono::milliseconds slept{0};

    int listings = 0;
    std::function<void()> beforeRescan;  // what the user does to the drives before the second scan
};

}  // namespace ostrivan::sim
