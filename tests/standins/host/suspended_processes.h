// Processes of the test's own program, started suspended so that they never take a message: clients whose owners are
// there and stay silent. They end with the object.
#pragma once

#include <windows.h>

#include <vector>

#include <gtest/gtest.h>

#include "common/handle.h"
#include "common/process.h"

namespace ostrivan::test {

class SuspendedProcesses {
public:
    SuspendedProcesses() = default;
    SuspendedProcesses(const SuspendedProcesses&) = delete;
    SuspendedProcesses& operator=(const SuspendedProcesses&) = delete;
    ~SuspendedProcesses() {
        for (const Handle& process : processes_) TerminateProcess(process.get(), 0);
    }

    // The new process's id.
    DWORD Start() {
        wchar_t program[MAX_PATH] = {};
        EXPECT_NE(GetModuleFileNameW(nullptr, program, MAX_PATH), 0u);
        processes_.push_back(StartProcess(program, L"", CREATE_SUSPENDED | CREATE_NO_WINDOW));
        EXPECT_TRUE(processes_.back()) << GetLastError();
        return GetProcessId(processes_.back().get());
    }
    const std::vector<Handle>& Processes() const { return processes_; }

private:
    std::vector<Handle> processes_;
};

}  // namespace ostrivan::test
