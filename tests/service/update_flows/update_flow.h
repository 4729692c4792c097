#pragma once

#include "common/files.h"
#include "common/folders.h"
#include "common/scan_lock.h"
#include "common/text.h"
#include "standins/host/service_host.h"
#include "tests/service/service_support/probe_features.h"
#include "tests/service/service_support/ui_client.h"
#include "tests/support/simulated_test.h"
#include "tests/support/updates/offers.h"

namespace ostrivan::test {

using features::kBenchmark;
using features::kDashboard;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

inline Json::Value JsonOf(const std::string& text) {
    return ParseJson(text).value();
}

// The host and the real managers before a scripted update server, with probes for features.
class UpdateFlow : public SimulatedTest {
protected:
    UpdateFlow() { InstallProbes({kDashboard, kBenchmark, features::kPortable, features::kOptimization}); }

    ~UpdateFlow() override {
        host.reset();
        RemoveTree(InModuleFolder(L"Config"));
        RemoveTree(GetDataFolder());
    }

    // Also a restart.
    void Start() {
        {
            const ScanLock holdUp;  // so that the client misses no event
            host.emplace();
            ui.Register();
        }
        ASSERT_TRUE(host->AwaitStartUp());
    }

    void Refresh() {
        ASSERT_EQ(ui.Call("refresh"), "");
        ui.NextEvent("refreshDone");
    }

    std::string Ask(const features::Feature& feature, const std::string& request) {
        ui.Push(feature.guid, request);
        return ui.Next(feature.guid);
    }

    void Request(const std::string& command, const std::string& parameter = "null") {
        EXPECT_EQ(ui.Call(command, R"({"param":)" + parameter + "}"), "");
    }

    int NextCode() {
        const Json::Value outcome = ui.NextEvent("updateDone");
        EXPECT_EQ(outcome["success"], outcome["code"] == 0);
        return outcome["code"].asInt();
    }

    int Update(const std::string& command, const std::string& parameter = "null") {
        Request(command, parameter);
        return NextCode();
    }

    // One member of each offer under "features" or "drives".
    std::vector<std::string> Offered(const char* kind, const char* member) const {
        const Json::Value updates = ui.Query("giveUpdates");
        std::vector<std::string> texts;
        for (const Json::Value& offer : updates[kind]) texts.push_back(offer[member].asString());
        return texts;
    }

    UpdateServer server;
    Offers offers{server};
    UiClient ui;
    std::optional<standins::ServiceHost> host;
};

}  // namespace ostrivan::test
