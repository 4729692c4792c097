// The command cycle, the status, and the switches for TRIM, low-power mode and caching.
#include "interfaces/feature/feature_ids.h"
#include "sim/caching_feature.h"
#include "tests/features/optimization/optimization_test.h"

namespace ostrivan::test {
namespace {

using OptimizationSettings = OptimizationTest;

// Both numbers are needed to tell an outcome: in SwitchesTrim the error is 1 on success as well as
// on failure, and only the kind differs.
std::pair<int, int> KindAndError(const Json::Value& reply) {
    return {reply["RESP_TYPE"].asInt(), reply["ERR_TYPE"].asInt()};
}

TEST_F(OptimizationSettings, ARefusedUnknownOrUnreadableCommandGetsAnError) {
    Start();
    for (const char* request : {"{", "[]", R"({"PO_CMD_TYPE":-1})", R"({"PO_CMD_TYPE":15,"MODE":4,"CUSTOM":1})"}) {
        EXPECT_EQ(Send(request), 2) << request;
        const Json::Value reply = replies.Next();
        EXPECT_EQ(KindAndError(reply), std::pair(0, 1)) << request;
        // None of these requests names a disk, and the reply then carries 255.
        EXPECT_EQ(reply["DEVICE_INDEX"], 255) << request;
    }

    EXPECT_EQ(Ask(Request(2, 1))["DEVICE_INDEX"], 1);
    EXPECT_FALSE(service.Arbiter().IsBusy(features::kOptimization.guid));

    // SwitchesTrim gets command 6 through without a drive as well, so its failure here comes from
    // the arbiter, and TRIM stays on.
    service.Arbiter().allowsStart = false;
    EXPECT_EQ(KindAndError(Ask(Request(1))), std::pair(0, 2));
    EXPECT_EQ(KindAndError(Ask(Request(3))), std::pair(3, 12));
    EXPECT_EQ(KindAndError(Ask(Request(6))), std::pair(0, 1));
    EXPECT_TRUE(windows.trimEnabled);
}

TEST_F(OptimizationSettings, TheStatusTellsWhyADriveCannotBeOptimized) {
    computer.Add<sim::SataDrive>();
    auto& fixed =
        computer.Add<sim::NvmeDrive>(sim::DriveSetup{.model = "Velmora SSD N730 1TB", .firmware = "1N73AB1Q"});
    sim::AddVolume(fixed, {.letter = L'E', .fileSystem = L"FAT32"});
    Start();

    // The first drive has no volume, which gives error 6; the second has only a FAT32 one, which
    // gives error 4 and is listed by its letter.
    EXPECT_EQ(KindAndError(Ask(Request(3, 0))), std::pair(3, 6));
    EXPECT_EQ(Ask(Request(3, 1)), Parsed(R"({"RESP_TYPE":3,"DEVICE_INDEX":1,"ERR_TYPE":4,"LAST_PERF_TIME":"",
        "NON_NTFS_VOL_LIST":["E"],"TRIM_STATUS":true,"LPM_SUPPORT":true,"LPM_STATUS":10,"PROGRESS":0})"));
    // The status is put together without a single request to the drive.
    EXPECT_EQ(fixed.RequestCount(), 0);

    service.offersDiskInfo = false;
    // Without disk information the drive passes for one that has no low-power mode, and its mode
    // reads 5.
    EXPECT_EQ(Ask(Request(3, 1))["LPM_SUPPORT"], false);
    EXPECT_EQ(Ask(Request(14, 1))["POMODE"]["poMode"], 5);
}

TEST_F(OptimizationSettings, SwitchesTrim) {
    Start();
    EXPECT_EQ(KindAndError(Ask(Request(6))), std::pair(5, 1));
    EXPECT_FALSE(windows.trimEnabled);
    EXPECT_EQ(KindAndError(Ask(Request(5))), std::pair(4, 1));
    EXPECT_TRUE(windows.trimEnabled);
    windows.trimCanChange = false;
    EXPECT_EQ(KindAndError(Ask(Request(6))), std::pair(0, 1));
}

TEST_F(OptimizationSettings, SwitchesTheLowPowerMode) {
    auto& drive = AddLowPowerDrive();
    Start();

    for (const auto& [command, kind, payload] : {std::tuple{13, 9, "01000000"}, {12, 8, "00000000"}}) {
        // Forgets the round before, so that at(0) is the command sent in this one.
        drive.ForgetReceived();
        EXPECT_EQ(KindAndError(Ask(Request(command))), std::pair(kind, 0));
        EXPECT_EQ(ToHex(drive.Received(sim::snt::kSecurityOut).at(0).data), payload);
        EXPECT_EQ(Ask(Request(3))["LPM_STATUS"], kind);
    }
    // A disk index that does not exist gives error 8, a drive that was pulled out gives 2, and its
    // status falls back to 0.
    EXPECT_EQ(KindAndError(Ask(Request(12, 9))), std::pair(8, 8));
    drive.Unplug();
    EXPECT_EQ(KindAndError(Ask(Request(13))), std::pair(9, 2));
    EXPECT_EQ(Ask(Request(3))["LPM_STATUS"], 0);
}

TEST_F(OptimizationSettings, AnswersWithoutItsLibraries) {
    AddLowPowerDrive();
    // Hidden before Start(), so that the feature does not find them. Each command still gets a
    // reply, with the failure in the field that belongs to it.
    const HiddenFile business(L"Sendral.dll");
    const HiddenFile caching(L"Brenvik.dll");
    const HiddenFile overProvisioning(L"Istrel.dll");
    Start();

    EXPECT_EQ(KindAndError(Ask(Request(12))), std::pair(8, 2));
    EXPECT_EQ(Ask(Request(7))["TARVO_RES_INFO"]["TARVO_RES_VAL"], 5);
    for (const int command : {8, 9, 11}) EXPECT_EQ(Ask(Request(command))["TARVO_RES_INFO"]["TARVO_RES_VAL"], 0);
    EXPECT_EQ(Ask(Request(14))["POMODE"]["attr_OP"], 1);
    Send(Request(1));
    // Progress may come first, so this waits for the reply of kind 0.
    EXPECT_EQ(replies.Await("RESP_TYPE", 0)["ERR_TYPE"], 12);
}

// Two drives, of which the helpers ask about the second unless told otherwise. It has index 1 but
// disk number 4, so that a mix-up of the two shows.
class Caching : public OptimizationTest {
protected:
    Caching() {
        computer.Add<sim::SataDrive>();
        computer.Add<sim::SataDrive>(sim::DriveSetup{
            .model = "Velmora SSD S410 500GB", .serial = "SN1", .capacity = 500'107'862'016, .number = 4});
        Start();
    }

    Json::Value Info(int command, int disk = 1) { return Ask(Request(command, disk))["TARVO_RES_INFO"]; }
    std::pair<int, int> ValueAndCode(int command, int disk = 1) {
        const Json::Value info = Info(command, disk);
        return {info["TARVO_RES_VAL"].asInt(), info["TARVO_ECODE"].asInt()};
    }

    // 500,107,862,016 bytes divided by 2^30 give 465.76, so the capacity is passed on in GiB with
    // two decimals.
    const sim::CachingFeature::CachedDrive secondDrive{"Velmora SSD S410 500GB", "SN1", "465.76", 4, 2};
    sim::CachingFeature& caching = sim::CachingFeatureOf(computer);
};

TEST_F(Caching, IsSwitchedOnForOneDriveAndOffAgain) {
    // The two ways to switch off differ in their reply, 2 or 3, yet the status is 2 after both.
    // The second round also needs caching to switch on again after the first.
    for (const auto& [off, value] : {std::pair{9, 2}, {11, 3}}) {
        EXPECT_EQ(ValueAndCode(8), std::pair(4, 0));
        EXPECT_EQ(caching.cached, secondDrive);
        // Asked about disk 0, the status still names the drive that is cached, index 1.
        EXPECT_EQ(Info(7, 0), Parsed(R"({"TARVO_RES_VAL":4,"TARVO_RES_INDEX":1,"TARVO_RES_SN":"SN1",
                                         "TARVO_RES_DESC":"","TARVO_ECODE":0})"));
        EXPECT_EQ(ValueAndCode(off), std::pair(value, 0));
        EXPECT_EQ(ValueAndCode(7), std::pair(2, 0));
    }
}

TEST_F(Caching, ASwitchThatFailsSaysWhy) {
    EXPECT_EQ(ValueAndCode(8, 5), std::pair(0, 0));
    caching.switchError = 12;
    EXPECT_EQ(ValueAndCode(8), std::pair(8, 12));
    EXPECT_EQ(ValueAndCode(9), std::pair(0, 12));
    EXPECT_EQ(AskText(Request(11)),
              R"({"RESP_TYPE":6,"TARVO_RES_INFO":{"TARVO_ECODE":0,"TARVO_RES_DESC":"TARVO Disable failed. Please try )"
              R"(again. Error code : 12","TARVO_RES_INDEX":0,"TARVO_RES_SN":"","TARVO_RES_VAL":0}})"
              "\n");
    // switchError is still 12, but the code is 0: a failed preparation ends the attempt before the
    // switch.
    caching.canPrepare = false;
    EXPECT_EQ(ValueAndCode(8), std::pair(8, 0));
}

TEST_F(Caching, TheStatusFollowsServiceDriveAndCodes) {
    // The model of the second drive with another serial. A match by model alone would take it for
    // attached, and the third case would give 11 instead of 1.
    const sim::CachingFeature::CachedDrive goneDrive{"Velmora SSD S410 500GB", "SN2"};
    const std::tuple<sim::CachingFeature, int, int> cases[] = {
        {{.serviceRunning = false, .stateCode = 7}, 1, 7},
        {{.serviceRunning = false, .stateCode = 7, .cached = secondDrive}, 11, 7},
        {{.serviceRunning = false, .cached = goneDrive}, 1, 0},
        {{.statusCodes = {{4, 3}}}, 2, 0},
        {{.statusCodes = {{4, 4}}}, 0, 4},
        {{.cached = goneDrive}, 6, 0},
        {{.cached = secondDrive, .statusCodes = {{1, 44}}}, 7, 44},
        {{.cached = goneDrive, .statusCodes = {{1, 17}}}, 6, 17},
        {{.cached = secondDrive, .statusCodes = {{1, 22}}}, 0, 22},
        {{.cached = secondDrive, .statusCodes = {{2, 17}}}, 0, 17},
    };
    for (const auto& [state, value, code] : cases) {
        // Replaces the whole state, so nothing carries over from the case before.
        caching = state;
        EXPECT_EQ(ValueAndCode(7), std::pair(value, code));
    }
    // The last state still holds a cached drive, but the missing disk information decides first.
    service.offersDiskInfo = false;
    EXPECT_EQ(ValueAndCode(7), std::pair(10, 0));
}

}  // namespace
}  // namespace ostrivan::test
