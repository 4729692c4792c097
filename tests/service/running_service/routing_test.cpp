#include <future>

#include "common/text.h"
#include "interfaces/feature/feature.h"
#include "sim/ata/sata_drive.h"
#include "tests/service/running_service/running_service.h"

namespace ostrivan {
namespace {

using features::kBenchmark;
using features::kDashboard;
using testing::HasSubstr;
using testing::Not;
using Routing = test::RunningService;

TEST_F(Routing, EachFeatureGetsItsRequestsInOrderAndAnUnknownGuidAnEmptyText) {
    Start();
    for (int i = 0; i < 200; ++i) ui.Push(i % 2 ? kDashboard.guid : kBenchmark.guid, std::to_string(i));
    for (int i = 0; i < 200; ++i) ASSERT_EQ(ui.Next(i % 2 ? kDashboard.guid : kBenchmark.guid), std::to_string(i));

    const std::string lowerCase = ToLower(kDashboard.guid);
    EXPECT_EQ(Ask({"", lowerCase.c_str()}, "x"), "");
    EXPECT_EQ(Ask(features::kFeedback, "x"), "");
    EXPECT_EQ(Ask(kDashboard, std::string(20'000, 'x') + "é"), std::string(20'000, 'x') + "é");
}

TEST_F(Routing, AFeatureThatBlocksOrThrowsHoldsUpNoOther) {
    Start();
    EXPECT_EQ(Ask(kBenchmark, "block"), "blocking");
    ui.Push(kDashboard.guid, "throw");
    EXPECT_EQ(Ask(kDashboard, "alive"), "alive");
    Refresh();

    ReleaseProbes();
    EXPECT_EQ(ui.Next(kBenchmark.guid), "block");
    EXPECT_THAT(Logged(), HasSubstr("thrown by the probe"));
}

TEST_F(Routing, AMessageUnderTheSenderIdGoesToItsAddresseeAndNeverToTheUser) {
    Start();
    Ask(features::kOptimization, "subscribe");
    Ask(features::kPsidRevert, "subscribe");
    ui.Push(kDashboard.guid, Format(R"(send {"to":"%s","param":{"PO_CMD_TYPE":16}})", features::kOptimization.guid));
    EXPECT_EQ(ui.Next(features::kOptimization.guid), "{\"PO_CMD_TYPE\":16}\n");

    // An index that names no one disk is not relayed, nor cut to one that does.
    ui.Push(features::kPsidRevert.guid,
            Format(R"(send {"to":"%s","cmd":"RequestToDownload_SArea","PR_DISK_INDEX":256,"PR_PSID":"SECRET"})",
                   kServiceSenderId));
    // The revert waits for an answer also when the image cannot be had.
    ui.Push(features::kPsidRevert.guid,
            Format(R"(send {"to":"%s","cmd":"RequestToDownload_SArea","PR_DISK_INDEX":0,"PR_PSID":"SECRET"})",
                   kServiceSenderId));
    EXPECT_EQ(ui.Next(features::kPsidRevert.guid),
              R"({"IMAGE_DIR":"","IMAGE_PATH":"","PR_CMD_TYPE":3,"PR_DISK_INDEX":0,"PR_PSID":"SECRET","REQ_RESULT":2})"
              "\n");
    host.reset();
    while (ui.Waiting() != 0) EXPECT_THAT(ui.Next(kServiceSenderId), Not(HasSubstr("SECRET")));
    EXPECT_THAT(Logged(), Not(HasSubstr("SECRET")));
    EXPECT_THAT(Logged(), HasSubstr("A request for a shadow image names no disk"));
}

TEST_F(Routing, ThePortableFeatureHearsOfDisksThatComeAndGo) {
    auto& drive = computer.Add<sim::SataDrive>();
    drive.Unplug();
    Start();
    Ask(features::kPortable, "subscribe");
    const auto expectNotice = [&](int type) {
        const Json::Value notice = ParseJson(ui.Next(features::kPortable.guid)).value();
        EXPECT_EQ(notice["CMD_TYPE"], type);
        EXPECT_EQ(notice["devpath"], WideToUtf8(drive.InterfacePath()));
    };
    drive.Plug();
    expectNotice(11);
    drive.Unplug();
    expectNotice(12);
}

TEST_F(Routing, OnlyRegisteredClientsGetMessagesAndOneThatHasGoneBlocksNothing) {
    Start();
    test::UiClient listener("Listener");
    const auto subscribe = [&](const std::string& name) {
        return ui.Call("registerFeatCB", Format(R"({"params":{"uiMsgServerName":"%s","featMsgCallbacks":["%s"]}})",
                                                name.c_str(), kDashboard.guid));
    };
    EXPECT_EQ(subscribe("Gone"), "");
    EXPECT_EQ(subscribe("Listener"), "");
    Ask(kBenchmark, "not for the listener");
    Ask(kDashboard, "for both");
    EXPECT_EQ(listener.Next(kDashboard.guid), "for both");

    listener.Call("unregisterName", R"({"params":{"uiMsgServerName":"Listener"}})");
    Ask(kDashboard, "after leaving");
    host.reset();
    EXPECT_EQ(listener.Waiting(), 0u);
}

TEST_F(Routing, SilentAndFleetingClientsLeaveThePipeFree) {
    Start();
    std::vector<Handle> silent;
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(WaitNamedPipeA(test::kServicePipe, NMPWAIT_WAIT_FOREVER));
        Handle client(
            CreateFileA(test::kServicePipe, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        if (i % 2) silent.push_back(std::move(client));
    }
    EXPECT_EQ(Ask(kDashboard, "served"), "served");
    host.reset();  // with the silent ones still connected
}

TEST_F(Routing, StoppingEndsARunAndDropsWhatHasNotBegun) {
    // Without the host, whose pipes close first, so that the test sees all that the features were given.
    struct Recorder : IUIHost {
        void OnInitDone(int) override {}
        void OnMessage(const char*, const char* text) override {
            const std::lock_guard lock(mutex);
            texts.emplace_back(text);
        }
        bool Has(size_t count) {
            const std::lock_guard lock(mutex);
            return texts.size() == count;
        }
        std::mutex mutex;
        std::vector<std::string> texts;
    } recorder;
    const Library library(kUiManagerLibrary);
    const Owned<IUIManager> manager(library.Find<decltype(CreateNew_UI_Manager)>("CreateNew_UI_Manager")());
    manager->SetCallbacks(&recorder);
    const auto givePolicy = manager->GetRequestHandlers().at("givePolicy");
    manager->Initialize(0);
    ASSERT_TRUE(test::Eventually([&] { return recorder.Has(1); }));

    manager->PushMessage(kBenchmark.guid, "block");
    manager->PushMessage(kBenchmark.guid, "too late");
    ASSERT_TRUE(test::Eventually([&] { return recorder.Has(2); }));
    auto stopped = std::async(std::launch::async, [&] { manager->PrepareExit(false); });
    ASSERT_TRUE(test::Eventually([&] { return !Contains(givePolicy("{}"), kBenchmark.guid); }));
    ReleaseProbes();
    stopped.get();

    EXPECT_THAT(std::span(recorder.texts).subspan(1),
                testing::UnorderedElementsAre("blocking", "block", "", R"({"PB_CMD_TYPE":5})"));
}

}  // namespace
}  // namespace ostrivan
