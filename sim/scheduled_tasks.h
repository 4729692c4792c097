// The simulated computer's Task Scheduler; as made, without tasks. In a description, with Windows' state numbers:
//
//     "scheduledTasks": [{"name": "Backup", "state": 3}]
#pragma once

#include "platform/scheduled_tasks.h"

namespace ostrivan::sim {

struct ScheduledTasks final : platform::IScheduledTasks {
    // Set them before the product looks.
    std::vector<platform::ScheduledTask> rootFolder;

    std::vector<platform::ScheduledTask> ListRootFolder() override { return rootFolder; }
};

}  // namespace ostrivan::sim
