// The over-provisioning feature, from its JSON requests down to the partition table.
#include "tests/support/feature_test.h"

#include "common/json.h"
#include "common/text.h"
#include "interfaces/feature/feature_ids.h"
#include "sim/diskpart.h"
#include "tests/features/over_provisioning/data_disk.h"
#include "tests/support/hidden_file.h"

namespace ostrivan::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// The body travels as a string that itself holds JSON, not as a nested object. DISKINDEX 0 is the
// index of the disk with physical number 1.
std::string Request(int id, const std::string& body = R"({"DISKINDEX":0})") {
    Json::Value request;
    request["OVGP_MSG_ID"] = id;
    request["OVGP_BODY"] = body;
    return WriteJson(request);
}

const std::string kAnalyze = Request(1);
const std::string kSet10GiB = Request(2, R"({"DISKINDEX":0,"OVG_SIZE":10737418240})");
const std::string kClear = Request(3);

// Replies wrap their body in the same way as requests, so it takes a second parse.
Json::Value BodyOf(const Json::Value& reply) {
    return Parsed(reply["WEXLIN_BODY"].asString());
}

class OverProvisioning : public FeatureTest {
protected:
    // The disk is a member and so is already in the computer when this body calls Start.
    OverProvisioning() { Start(L"Wexlin.dll"); }

    DataDisk disk{computer};
    sim::Diskpart& diskpart = sim::DiskpartOf(computer);
};

TEST_F(OverProvisioning, AnalysesSetsChangesAndClearsAReserve) {
    const Json::Value analysed = Ask(kAnalyze);
    EXPECT_EQ(analysed["WEXLIN_DEVICE_INDEX"], 0);
    EXPECT_EQ(analysed["WEXLIN_PHYSICAL_NUMBER"], 1);
    EXPECT_EQ(BodyOf(analysed), Parsed(R"({"RESULT":1,"MODE":50,"DISK_SIZE":107374182400,"CUR_OVG_SIZE":0,
        "EXCEPT_TARGET_SIZE":0,"CUR_OVG_PERC":0,"MIN_OVG_PERC":1,"MAX_OVG_PERC":40,"PART":[
        {"PART_INDEX":0,"START_OFFSET":122683392,"PART_LENGTH":107250450432,"PART_TYPE":"NTFS","DRIVE_PATH":"D:",
         "DRIVE_LABEL":"Données","IS_EXTENDED":0,"IS_TARGET":1}]})"));

    // The shrink takes exactly 10 GiB: 107250450432 - 10737418240 = 96513032192. The reserve is
    // reported as 1 MiB more, because it runs to the end of the disk and takes in the MiB that was
    // free there before. The analysis above showed that MiB as a reserve of 0.
    EXPECT_EQ(BodyOf(Ask(kSet10GiB)), Parsed(R"({"RESULT":1,"MODE":100,"DISK_SIZE":107374182400,
        "CUR_OVG_SIZE":10738466816,"EXCEPT_TARGET_SIZE":0,"CUR_OVG_PERC":10,"MIN_OVG_PERC":1,"MAX_OVG_PERC":40,"PART":[
        {"PART_INDEX":0,"START_OFFSET":122683392,"PART_LENGTH":96513032192,"PART_TYPE":"NTFS","DRIVE_PATH":"D:",
         "DRIVE_LABEL":"Données","IS_EXTENDED":0,"IS_TARGET":1},
        {"PART_INDEX":1,"START_OFFSET":96635715584,"PART_LENGTH":10738466816,"PART_TYPE":"Unallocated",
         "DRIVE_PATH":"","DRIVE_LABEL":"","IS_EXTENDED":0,"IS_TARGET":1}]})"));

    // Going from 10 to 5 GiB is not a plain extend by the difference: the old reserve is given
    // back in full, and then 5120 MiB are taken.
    EXPECT_EQ(BodyOf(Ask(Request(2, R"({"DISKINDEX":0,"OVG_SIZE":5368709120})")))["CUR_OVG_PERC"], 5);

    const Json::Value cleared = BodyOf(Ask(kClear));
    EXPECT_EQ(cleared["RESULT"], 1);
    EXPECT_EQ(cleared["MODE"], 150);
    EXPECT_EQ(cleared["PART"], BodyOf(analysed)["PART"]);
    // With no reserve left, a clear fails with -3 and runs no further extend.
    EXPECT_EQ(BodyOf(Ask(kClear))["RESULT"], -3);
    EXPECT_THAT(diskpart.Resizes(), ElementsAre("shrink desired=10240", "extend disk=1 size=10240",
                                                "shrink desired=5120", "extend disk=1 size=5120"));
}

TEST_F(OverProvisioning, CountsFreeSpaceElsewhereAndReportsALockedVolume) {
    // E: goes directly behind D:, so all the free space is behind E: and none of it adjoins the
    // target.
    disk.table.Find(3)->length = 20 * sim::kGiB;
    disk.volume->SetFreeBytes(10 * sim::kGiB);
    sim::AddVolume(disk.drive, {.letter = L'E', .fileSystem = L"exFAT", .protectionStatus = 2},
                   {.length = 20 * sim::kGiB});
    // The second volume came after Start, so the service has to look at the disks again.
    service.Scan();

    const Json::Value reply = Ask(kAnalyze);
    EXPECT_EQ(reply["WEXLIN_IS_ANY_ONE_VOLUME_LOCKED"], true);
    const Json::Value body = BodyOf(reply);
    // The disk has 102400 MiB, of which 117 lie before D: and 40960 belong to D: and E:. The other
    // 61323 MiB are 64301826048 bytes, or 59.89 percent, which is rounded to 60.
    EXPECT_EQ(body["EXCEPT_TARGET_SIZE"].asInt64(), 64'301'826'048);
    EXPECT_EQ(body["CUR_OVG_PERC"], 60);
    EXPECT_EQ(body["MIN_OVG_PERC"], 50);
    EXPECT_EQ(body["MAX_OVG_PERC"], 50);
}

TEST_F(OverProvisioning, RefusesAChangeThatDoesNotNameItsDiskAndSizeExactly) {
    // With an analysis done, the requests below cannot fail merely because the layout is unknown.
    Ask(kAnalyze);
    // Several of these would pass if converted loosely: 256 cut to a byte is 0, the very disk that
    // was analysed, false and 0.5 become index 0 as well, and true would be a size of 1. A guess
    // here would change a real partition.
    const std::string requests[] = {
        "{",
        R"({"OVGP_MSG_ID":1,"OVGP_BODY":{"DISKINDEX":0}})",
        R"({"OVGP_MSG_ID":1})",
        Request(2, R"({"OVG_SIZE":1073741824})"),
        Request(2, R"({"DISKINDEX":256,"OVG_SIZE":1073741824})"),
        Request(2, R"({"DISKINDEX":0})"),
        Request(2, R"({"DISKINDEX":0,"OVG_SIZE":-1})"),
        Request(2, R"({"DISKINDEX":0,"OVG_SIZE":1073741824.5})"),
        Request(2, R"({"DISKINDEX":0,"OVG_SIZE":true})"),
        Request(2, R"({"DISKINDEX":0,"OVG_SIZE":"1073741824"})"),
        Request(3, "{}"),
        Request(3, R"({"DISKINDEX":false})"),
        Request(3, R"({"DISKINDEX":0.5})"),
    };
    // Send returns 2 for a request that cannot be read and 1 for one that is taken on. A job
    // refused later also gets 1 and learns of it from its reply.
    for (const std::string& request : requests) EXPECT_EQ(Send(request), 2) << request;
    EXPECT_FALSE(service.Arbiter().IsBusy(features::kOverProvisioning.guid));

    Unload();
    // Each is answered as a refused job is, so that the interface does not wait for ever.
    EXPECT_THAT(replies.TakeAll(), testing::AllOf(testing::SizeIs(std::size(requests)),
                                                  testing::Each(HasSubstr(R"("WEXLIN_PHYSICAL_NUMBER":-1)"))));
    // The one script is the query of the analysis at the start.
    EXPECT_EQ(diskpart.Scripts().size(), 1u);
    EXPECT_THAT(Logged(), HasSubstr("OVGC OVGPresMsgSetRequest::Parse"));
}

TEST_F(OverProvisioning, AnswersAtOnceWhenThereIsNothingToRun) {
    // Device index 255 and physical number -1 stand for no disk. The body is compared as text, so
    // the order of its keys, the null for PART and the line break at its end count too.
    const Json::Value immediate = Parsed(
        R"({"WEXLIN_DEVICE_INDEX":255,"WEXLIN_MSG_ID":1,"WEXLIN_PHYSICAL_NUMBER":-1,"WEXLIN_IS_DRIVE_LOCKED":false,
            "WEXLIN_IS_ANY_ONE_VOLUME_LOCKED":false,"WEXLIN_BODY":)"
        R"("{\"CUR_OVG_PERC\":0,\"CUR_OVG_SIZE\":0,\"DISK_SIZE\":0,\"EXCEPT_TARGET_SIZE\":0,\"MAX_OVG_PERC\":0,)"
        R"(\"MIN_OVG_PERC\":0,\"MODE\":0,\"PART\":null,\"RESULT\":0}\n"})");
    EXPECT_EQ(Ask(Request(4)), immediate);
    EXPECT_EQ(Ask(Request(5)), immediate);
    EXPECT_FALSE(service.Arbiter().IsBusy(features::kOverProvisioning.guid));
    // When the arbiter allows no start, even a well-formed change gets this answer, and diskpart
    // is not run.
    service.Arbiter().allowsStart = false;
    EXPECT_EQ(Ask(kSet10GiB), immediate);
    EXPECT_THAT(diskpart.Scripts(), IsEmpty());
}

TEST_F(OverProvisioning, ReleasingTheManagersWaitsForRunningWorkAndForgetsTheAnalysis) {
    // Slows the disk so that earlier work is still going on when the later requests arrive.
    disk.drive.SetSpeed(std::chrono::milliseconds(5));
    for (const std::string& request : {kAnalyze, kSet10GiB, Request(4), kClear}) EXPECT_EQ(Send(request), 1);

    // The release, with mode 0, is answered only after the analysis and the change sent before it.
    // The clear then meets a manager that has seen no layout, hence -17, although a reserve
    // exists.
    for (const auto& [mode, result] : {std::pair{50, 1}, {100, 1}, {0, 0}, {150, -17}}) {
        const Json::Value body = BodyOf(replies.Next());
        EXPECT_EQ(body["MODE"], mode);
        EXPECT_EQ(body["RESULT"], result);
    }
}

TEST_F(OverProvisioning, RefusesAChangeOfADiskWhileAnotherRunsAndLetsAnAnalysisWait) {
    Ask(kAnalyze);
    disk.drive.SetSpeed(std::chrono::milliseconds(20));
    for (const std::string& request :
         {kSet10GiB, Request(2, R"({"DISKINDEX":0,"OVG_SIZE":5368709120})"), kClear, kAnalyze})
        EXPECT_EQ(Send(request), 1);

    // The second set and the clear are refused at once, so their replies overtake that of the set
    // still running. They are not queued, whereas the analysis is.
    for (int refusal = 0; refusal < 2; ++refusal) EXPECT_EQ(replies.Next()["WEXLIN_DEVICE_INDEX"], 255);
    const Json::Value set = BodyOf(replies.Next());
    EXPECT_EQ(set["MODE"], 100);
    EXPECT_EQ(set["RESULT"], 1);
    EXPECT_EQ(set["CUR_OVG_SIZE"].asInt64(), 10 * sim::kGiB + sim::kMiB);
    const Json::Value analysed = BodyOf(replies.Next());
    EXPECT_EQ(analysed["MODE"], 50);
    EXPECT_EQ(analysed["CUR_OVG_SIZE"].asInt64(), 10 * sim::kGiB + sim::kMiB) << "the analysis waited for the change";
    // One resize proves that neither refused request reached diskpart.
    EXPECT_THAT(diskpart.Resizes(), ElementsAre("shrink desired=10240"));
    EXPECT_EQ(BodyOf(Ask(kClear))["RESULT"], 1) << "the disk is free again";
}

// An analysis passes over gaps of up to 8 MiB, so a smaller reserve would lie hidden under the next one.
TEST_F(OverProvisioning, RefusesAReserveThatTheNextAnalysisCouldNotSee) {
    Ask(kAnalyze);
    // The last size is one byte short of 9 MiB and rounds down to 8. The limit applies to the
    // amount asked for, without the free MiB at the end of the disk.
    for (const int64_t size : {sim::kMiB, 8 * sim::kMiB, 9 * sim::kMiB - 1}) {
        const Json::Value body = BodyOf(Ask(Request(2, Format(R"({"DISKINDEX":0,"OVG_SIZE":%lld})", size))));
        EXPECT_EQ(body["RESULT"], -15) << size;
        EXPECT_EQ(body["CUR_OVG_SIZE"], 0) << size;
    }
    EXPECT_EQ(BodyOf(Ask(kSet10GiB))["CUR_OVG_SIZE"].asInt64(), 10 * sim::kGiB + sim::kMiB);
    EXPECT_EQ(BodyOf(Ask(kClear))["RESULT"], 1);
    EXPECT_EQ(disk.Length(), DataDisk::kLength);

    // 9437184 bytes are exactly 9 MiB, the smallest size that passes; with the free MiB at the
    // end, 10 MiB are reported.
    EXPECT_EQ(BodyOf(Ask(Request(2, R"({"DISKINDEX":0,"OVG_SIZE":9437184})")))["CUR_OVG_SIZE"].asInt64(),
              10 * sim::kMiB);
    // The 9 MiB must be found and given back before the 10 GiB are taken. Otherwise they would
    // stay behind, and the length after the clear would fall short of kLength.
    EXPECT_EQ(BodyOf(Ask(kSet10GiB))["CUR_OVG_SIZE"].asInt64(), 10 * sim::kGiB + sim::kMiB);
    EXPECT_EQ(BodyOf(Ask(kClear))["RESULT"], 1);
    EXPECT_EQ(disk.Length(), DataDisk::kLength);
    EXPECT_THAT(diskpart.Resizes(),
                ElementsAre("shrink desired=10240", "extend disk=1 size=10240", "shrink desired=9",
                            "extend disk=1 size=9", "shrink desired=10240", "extend disk=1 size=10240"));
}

TEST_F(OverProvisioning, AnswersResult0WithoutTheDiskOrTheLibrary) {
    // Mode 50 with result 0 shows that the analysis was taken on but got nowhere, unlike an
    // immediate answer, whose mode is 0.
    const auto expectNoResult = [&](const std::string& request, const char* logged) {
        const Json::Value reply = Ask(request);
        EXPECT_EQ(reply["WEXLIN_PHYSICAL_NUMBER"], -1);
        EXPECT_EQ(BodyOf(reply)["RESULT"], 0);
        EXPECT_EQ(BodyOf(reply)["MODE"], 50);
        EXPECT_THAT(Logged(), HasSubstr(logged));
    };
    expectNoResult(Request(1, R"({"DISKINDEX":7})"), "Failed to get driver number.");
    service.offersDiskInfo = false;
    expectNoResult(kAnalyze, "Failed to get disk information.");

    // Wexlin.dll is loaded afresh while Istrel.dll is hidden, so it cannot use a copy from before.
    // The guard has to live until the last request is answered.
    Unload();
    const HiddenFile hidden(L"Istrel.dll");
    Load(L"Wexlin.dll");
    expectNoResult(kAnalyze, "Failed to load Istrel.");
}

}  // namespace
}  // namespace ostrivan::test
