#include "platform/scheduled_tasks.h"

#include <windows.h>

#include <taskschd.h>

#include <optional>

#include "common/owned.h"
#include "platform/windows/com_text.h"

namespace ostrivan::platform {
namespace {

Owned<IRegisteredTaskCollection> OpenRootTasks() {
    Owned<ITaskService> service;
    if (FAILED(CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService, Out(service)))) {
        return nullptr;
    }
    const VARIANT empty{};  // this computer, and the caller's own account
    if (FAILED(service->Connect(empty, empty, empty, empty))) return nullptr;

    Owned<ITaskFolder> root;
    if (FAILED(service->GetFolder(MakeComText(L"\\").get(), Out(root)))) return nullptr;

    Owned<IRegisteredTaskCollection> tasks;
    if (FAILED(root->GetTasks(/*flags*/ 0, Out(tasks)))) return nullptr;
    return tasks;
}

std::optional<ScheduledTask> ReadTask(IRegisteredTaskCollection& tasks, LONG position) {
    VARIANT index{};
    index.vt = VT_I4;
    index.lVal = position;
    Owned<IRegisteredTask> task;
    if (FAILED(tasks.get_Item(index, Out(task)))) return std::nullopt;

    ComText name;
    if (FAILED(task->get_Name(Out(name)))) return std::nullopt;

    TASK_STATE state = TASK_STATE_UNKNOWN;
    if (FAILED(task->get_State(&state))) state = TASK_STATE_UNKNOWN;
    return ScheduledTask{name ? name.get() : L"", static_cast<TaskState>(state)};
}

class WindowsScheduledTasks final : public IScheduledTasks {
public:
    std::vector<ScheduledTask> ListRootFolder() override {
        if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return {};
        const ScopeExit leaveApartment([] { CoUninitialize(); });

        const auto collection = OpenRootTasks();
        if (!collection) return {};
        LONG count = 0;
        collection->get_Count(&count);

        std::vector<ScheduledTask> tasks;
        for (LONG position = 1; position <= count; ++position) {
            if (auto task = ReadTask(*collection, position)) tasks.push_back(std::move(*task));
        }
        return tasks;
    }
};

constinit WindowsScheduledTasks windowsScheduledTasks;

}  // namespace

IScheduledTasks* GetPlatformScheduledTasks() {
    return &windowsScheduledTasks;
}

}  // namespace ostrivan::platform
