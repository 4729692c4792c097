#include "sim/scheduled_tasks.h"

#include "common/text.h"
#include "sim/description.h"

namespace ostrivan::sim {
namespace {

void ReadTasks(Computer& computer, const Json::Value& tasks) {
    for (const Json::Value& task : tasks) {
        computer.Component<ScheduledTasks>().rootFolder.push_back(
            {Utf8ToWide(task["name"].asString()), static_cast<platform::TaskState>(task["state"].asInt())});
    }
}

const Section kTasksSection{"scheduledTasks", ReadTasks};

}  // namespace

extern "C" platform::IScheduledTasks* GetPlatformScheduledTasks() {
    return &Computer::Current().Component<ScheduledTasks>();
}

}  // namespace ostrivan::sim
