/*
 * Starts the host program as a process of its own, once through the service control manager and
 * once as a console program, and talks to it over its pipe. One test follows the service from
 * start to stop, the other makes a feature crash and looks for the dump.
 */
#include <windows.h>

#include <winsvc.h>

#include "common/process.h"
#include "tests/service/running_service/running_service.h"

namespace ostrivan {
namespace {

class HostProcess : public test::RunningService {
protected:
    // WaitNamedPipe fails at once when no instance of the pipe exists, whatever the timeout. It is
    // 1 ms because 0 would stand for the pipe's default timeout.
    static bool PipeIsServed() { return WaitNamedPipeA(test::kServicePipe, 1); }

    const std::wstring program = InModuleFolder(L"VelmoraOstrivanSVC.exe");
};

void CloseService(SC_HANDLE handle) {
    CloseServiceHandle(handle);
}

TEST_F(HostProcess, RunsAsAWindowsServiceWhosePipeIsThereWhenItReportsRunning) {
    using Service = UniqueHandle<SC_HANDLE, CloseService>;
    const Service manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    const Service service(CreateServiceW(manager.get(), L"VelmoraOstrivanSVC", nullptr, SERVICE_ALL_ACCESS,
                                         SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE,
                                         program.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr));
    SERVICE_STATUS status{};
    // Each poll overwrites status, so after the last wait it holds the stopped service's exit
    // code.
    const auto reaches = [&](DWORD state) {
        return test::Eventually(
            [&] { return QueryServiceStatus(service.get(), &status) && status.dwCurrentState == state; });
    };
    ASSERT_TRUE(StartServiceW(service.get(), 0, nullptr));
    ASSERT_TRUE(reaches(SERVICE_RUNNING));
    EXPECT_EQ(Ask(features::kDashboard, "hello"), "hello");

    ASSERT_TRUE(ControlService(service.get(), SERVICE_CONTROL_STOP, &status));
    ASSERT_TRUE(reaches(SERVICE_STOPPED));
    EXPECT_EQ(status.dwWin32ExitCode, 0u);
    EXPECT_FALSE(PipeIsServed());
}

TEST_F(HostProcess, LeavesADumpWhenAFeatureCrashes) {
    const Handle process = StartProcess(program.c_str(), L"host --console", /*flags*/ 0);
    ASSERT_TRUE(process);
    ASSERT_TRUE(test::Eventually(PipeIsServed));

    // Behind a blocking request, so that the crash cannot overtake the acknowledgement.
    ASSERT_EQ(Ask(features::kDashboard, "block"), "blocking");
    ui.Push(features::kDashboard.guid, "crash");
    ReleaseProbes();
    // Only after the process has ended is the dump sure to be complete. Minidumps begin with the
    // letters MDMP.
    ASSERT_EQ(WaitForSingleObject(process.get(), INFINITE), WAIT_OBJECT_0);
    EXPECT_THAT(ReadTextFile(InModuleFolder(L"OstCrashdump.mdmp")).value_or("").substr(0, 4), "MDMP");
}

}  // namespace
}  // namespace ostrivan
