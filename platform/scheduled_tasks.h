// The Task Scheduler of this computer. Any thread may call that is not in COM's multithreaded apartment.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ostrivan::platform {

// Windows' TASK_STATE.
enum class TaskState : int32_t { kUnknown = 0, kDisabled = 1, kQueued = 2, kReady = 3, kRunning = 4 };

struct ScheduledTask {
    std::wstring name;
    TaskState state = TaskState::kUnknown;
};

struct IScheduledTasks {
    // The tasks directly in the root folder, without the hidden ones and those that do not tell their name. Empty when
    // the scheduler cannot be asked.
    virtual std::vector<ScheduledTask> ListRootFolder() = 0;

protected:
    ~IScheduledTasks() = default;
};

extern "C" IScheduledTasks* GetPlatformScheduledTasks();

inline IScheduledTasks& ScheduledTasks() {
    return *GetPlatformScheduledTasks();
}

}  // namespace ostrivan::platform
