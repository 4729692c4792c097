#pragma once

#include "common/files.h"
#include "common/folders.h"
#include "standins/host/service_host.h"
#include "tests/service/service_support/probe_features.h"
#include "tests/service/service_support/ui_client.h"
#include "tests/support/simulated_test.h"

namespace ostrivan::test {

// The host and the real managers, with probes for features and without a version manager.
class RunningService : public SimulatedTest {
protected:
    RunningService() {
        RemoveFile(InModuleFolder(L"Carvex.dll"));
        InstallProbes({features::kDashboard, features::kBenchmark, features::kPortable, features::kOptimization,
                       features::kPsidRevert});
    }

    ~RunningService() override { ReleaseProbes(); }

    void Start() {
        ASSERT_TRUE(host.emplace().AwaitStartUp());
        ui.Register();
    }

    std::string Ask(const features::Feature& feature, const std::string& request) {
        ui.Push(feature.guid, request);
        return ui.Next(feature.guid);
    }

    void Refresh() {
        ASSERT_EQ(ui.Call("refresh"), "");
        ui.NextEvent("refreshDone");
    }

    void ReleaseProbes() { SetEvent(probeRelease_.get()); }

private:
    Handle probeRelease_{CreateEventW(nullptr, TRUE, FALSE, L"ProbeRelease")};

protected:
    UiClient ui;
    std::optional<standins::ServiceHost> host;
};

}  // namespace ostrivan::test
