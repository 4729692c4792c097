// The dispatch, and what the dashboard says of the drives as they are now.
#include <future>

#include "common/scan_lock.h"
#include "interfaces/feature/feature_ids.h"
#include "sim/ata/usb_drive.h"
#include "sim/portable/tcg_portable_drive.h"
#include "sim/volume.h"
#include "tests/features/dashboard/dashboard_fixture.h"

namespace ostrivan::test {
namespace {

using namespace std::chrono_literals;
using namespace testing;

TEST_F(Dashboard, RefusesWhatItCannotReadOrDoesNotKnow) {
    Start();
    for (const char* request : {R"({"HOME_CMD_TYPE":5})", R"({"HOME_CMD_TYPE":18})", R"({"HOME_CMD_TYPE":"1"})",
                                R"({"HOME_CMD_TYPE":-1})", R"({"HOME_CMD_TYPE":2.7})", R"({"HOME_CMD_TYPE":true})",
                                R"({"HOME_CMD_TYPE":15,"DISK_INDEX":0,"from":[]})", "[1]", "null", "{", ""}) {
        EXPECT_EQ(Send(request), kFailure) << request;
        EXPECT_THAT(replies.TakeAll(), ElementsAre(kRefused)) << request;
    }
    EXPECT_THAT(Logged(), ContainsRegex("HOMEC HOMEPresMsg::Parse \\d+ Unexpected JSON exception"));
    EXPECT_FALSE(service.Arbiter().IsBusy(features::kDashboard.guid));

    EXPECT_EQ(AskText(R"({"HOME_CMD_TYPE":2,"from":[]})"), "{\"IS_NEED_UPDATE\":false,\"RESP_TYPE\":2}\n");
    EXPECT_FALSE(service.Arbiter().IsBusy(features::kDashboard.guid));
}

TEST_F(Dashboard, HeedsTheArbiterBeforeAndAfterTheJob) {
    Start();
    service.Arbiter().allowsStart = false;
    EXPECT_EQ(AskText(Request(7)), kRefused);
    EXPECT_EQ(drive.RequestCount(), 0);

    service.Arbiter().allowsStart = true;
    service.Arbiter().allowsCompletion = false;
    EXPECT_EQ(AskText(Request(7)), kRefused);
    EXPECT_GT(drive.RequestCount(), 0);
}

TEST_F(Dashboard, ForwardsTheOptimizationQueryWithoutAReplyOfItsOwn) {
    Start();
    EXPECT_EQ(Send(Request(11, 2)), kSuccess);
    EXPECT_THAT(serviceMessages.TakeAll(), ElementsAre(R"({"param":{"PO_CMD_TYPE":16,"PO_DISK_INDEX":2},)"
                                                       R"("to":"{FB16429C-68FC-4D1C-9CF1-9A5FA7EB45EB}"})"
                                                       "\n"));
    EXPECT_THAT(replies.TakeAll(), IsEmpty());
}

TEST_F(Dashboard, ListsEveryDiskWithWhatIsKnownOfIt) {
    auto& usb = computer.Add<sim::UsbDrive>(sim::DriveSetup{.model = "Velmora SSD S410 USB", .capacity = sim::kGiB});
    usb.smart.Attribute(kSectorsWritten).raw = 3 * (uint64_t{1} << 30);
    usb.smart.Attribute(kUsedReservedBlocks).current = 4;
    sim::AddVolume(usb, {.letter = L'E', .usedBytes = 4096});
    auto& withoutSmart = computer.Add<sim::ScsiDrive>();
    Start();

    const Json::Value disks = Ask(Request(1))["BASIC_DISKINFO"];
    ASSERT_EQ(disks.size(), 3u);
    EXPECT_EQ(disks[service.IndexOf(usb)], Parsed(R"({
        "MODEL":"Velmora SSD S410 USB", "DISK_INDEX":1, "PHYSICAL_NO":1, "IS_SSD":true, "IS_USB":true,
        "IS_VELMORA_CANDIDATE":true, "IS_VELMORA_NVME_CANDIDATE_WITH_SC":false, "IS_VELMORA_OEM":false,
        "IS_VELMORA_PSSD":false, "PSSD_MODE":255, "IS_FP_AVAILABLE":false, "IS_FP_SUPPORT":false,
        "MASTER_USER_NAME":"", "INTERFACE_TYPE":3, "TOTAL_SPACE":1073741824, "USED_SPACE":4096,
        "FREE_SPACE":1073737728, "VOL_CNT":1, "TBW":1.5, "HEALTH_STATUS":2, "TEMPERATURE":34})"));
    EXPECT_EQ(disks[0]["IS_USB"], false);
    EXPECT_EQ(disks[0]["HEALTH_STATUS"], 0);
    EXPECT_EQ(disks[service.IndexOf(withoutSmart)]["TEMPERATURE"], 65535);
    EXPECT_EQ(disks[service.IndexOf(withoutSmart)]["HEALTH_STATUS"], 3);

    service.GetDIM()->PushDiskIndex(9);
    EXPECT_EQ(Ask(Request(6))["BASIC_DISKINFO"][3]["DISK_INDEX"], 9);
    EXPECT_THAT(Logged(), AllOf(HasSubstr("Failed to get disk object [9]"), HasSubstr("Not sata, nvme nor usb")));
}

TEST_F(Dashboard, AddsAPortableDrivesStateWhenItCanBeRead) {
    auto& portable = computer.Add<sim::TcgPortableDrive>(sim::DriveSetup{.model = "Velmora Portable SSD R45 BioKey"});
    portable.SetName("Ada");
    portable.SetPassword("secret");
    portable.AddFingerprint(0, "thumb");
    Start();
    const auto listed = [&] { return Ask(Request(1))["BASIC_DISKINFO"][service.IndexOf(portable)]; };

    const Json::Value state = listed();
    for (const char* flag : {"IS_VELMORA_PSSD", "IS_USB", "IS_FP_SUPPORT", "IS_FP_AVAILABLE"}) {
        EXPECT_EQ(state[flag], true) << flag;
    }
    EXPECT_EQ(state["PSSD_MODE"], 3);
    EXPECT_EQ(state["MASTER_USER_NAME"], "Ada");

    portable.Unplug();
    EXPECT_EQ(listed()["PSSD_MODE"], 255);
    EXPECT_THAT(Logged(), HasSubstr("Failed to get state of pssd, ret: "));
}

TEST_F(Dashboard, ReadsTheDriveAgainOnlyWhenAskedToAndFallsBackOnTheLastReading) {
    Start();
    const auto temperature = [&](int command) { return Ask(Request(command))["BASIC_DISKINFO"][0]["TEMPERATURE"]; };
    SetTemperature(drive, 41);
    EXPECT_EQ(temperature(1), 34);
    EXPECT_EQ(temperature(4), 41);
    SetTemperature(drive, 42);
    EXPECT_EQ(temperature(7), 42);
    drive.Unplug();
    EXPECT_EQ(temperature(7), 42);

    EXPECT_EQ(Ask(Request(7, 5))["BASIC_DISKINFO"][0]["TEMPERATURE"], 65535);
    EXPECT_THAT(Logged(), HasSubstr("Failed to claim disk no update[5]"));
}

TEST_F(Dashboard, WaitsForARunningScanExceptWhenToldNotTo) {
    Start();
    for (const int command : {1, 4, 13}) {
        std::future<int> waiting;
        {
            const ScanLock scan;
            EXPECT_EQ(std::async(std::launch::async, [&] { return Send(Request(6)); }).get(), kSuccess);
            waiting = std::async(std::launch::async, [&] { return Send(Request(command)); });
            EXPECT_EQ(waiting.wait_for(100ms), std::future_status::timeout) << command;
        }
        EXPECT_EQ(waiting.get(), kSuccess);
    }
}

TEST_F(Dashboard, AnnouncesAndSendsAFreshSmartTableOrAnEmptyOne) {
    Start();
    drive.smart.attributes = {{.id = 5, .threshold = 10}, {.id = 12, .current = 99, .raw = 412}};
    const Json::Value table = Ask(Request(8))["SMARTINFO"];
    EXPECT_THAT(serviceMessages.TakeAll(),
                ElementsAre("{\"cmd\":\"updateSmartFile\",\"to\":\"{0A761AD8-D914-49BE-B937-06688ACA8FA3}\"}\n"));
    EXPECT_EQ(table, Parsed(R"({"SMART_ID_COUNT":2, "SMART_HEADER_COUNT":7,
        "SMART_HEADER_LIST":["ID", "Description", "Threshold", "Current Value", "Worst Value", "Raw Data", "Status"],
        "SMART_VALUE_LIST":[["5", "Reallocated Sector Count", "10", "100", "100", "0", "OK"],
                            ["12", "Power-on Count", "0", "99", "99", "412", "OK"]]})"));

    drive.Unplug();
    EXPECT_EQ(Ask(Request(8))["SMARTINFO"], Parsed(R"({"SMART_HEADER_COUNT":0, "SMART_HEADER_LIST":null,
                                                       "SMART_ID_COUNT":0, "SMART_VALUE_LIST":null})"));
    EXPECT_THAT(Logged(), HasSubstr("SMART Failed with error code[2]"));
}

TEST_F(Dashboard, AnswersEveryCommandWithoutADiskManager) {
    Start();
    service.offersDiskInfo = false;
    const std::pair<int, int> replyTypes[] = {{1, 1},   {3, 0},   {4, 1},   {7, 9},   {8, 0},   {9, 10},
                                              {10, 11}, {13, 12}, {14, 14}, {15, 15}, {16, 16}, {17, 17}};
    for (const auto& [command, replyType] : replyTypes)
        EXPECT_EQ(Ask(Request(command))["RESP_TYPE"], replyType) << command;
    EXPECT_EQ(AskText(Request(1)), "{\"BASIC_DISKINFO\":null,\"IS_NEED_UPDATE\":false,\"RESP_TYPE\":1}\n");
    EXPECT_EQ(AskText(Request(8)),
              "{\"DISK_INDEX\":255,\"HOME_ERROR_TYPE\":0,\"IS_NEED_UPDATE\":false,\"RESP_TYPE\":0}\n");
}

}  // namespace
}  // namespace ostrivan::test
