// The command cycle, a disk's details and a portable drive's name.
#include "interfaces/feature/feature_ids.h"
#include "sim/nvme/nvme_drive.h"
#include "sim/portable/tcg_portable_drive.h"
#include "sim/system_info.h"
#include "sim/version_command.h"
#include "tests/features/drive_details/details_fixture.h"
#include "tests/support/hidden_file.h"

namespace ostrivan {
namespace {

using test::Parsed;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;
using DetailsRequests = test::DriveDetailsTest;

constexpr char kErrorReply[] = "{\"RESP_TYPE\":9}\n";

// Compares just the members that `expectedText` names. An absent member reads as null, so an
// expected null also matches a member that is not there.
void ExpectMembers(const Json::Value& actual, const std::string& expectedText) {
    const Json::Value expected = Parsed(expectedText);
    for (const std::string& name : expected.getMemberNames()) EXPECT_EQ(actual[name], expected[name]) << name;
}

// A refused request gets its command's own reply, with error type 1, where that reply has an error type: an interface
// waits for that reply. The others would tell of a disk, a start or a cancel, so those get the error reply, as does a
// request whose command cannot be read or that the arbiter refuses.
TEST_F(DetailsRequests, ARefusalIsTheCommandsReplyWhereThatHasAnErrorTypeElseTheErrorReply) {
    // After the scan this drive has index 1, at which the naming requests below aim.
    auto& portable = computer.Add<sim::TcgPortableDrive>();
    portable.SetName("old");
    service.Scan();
    EXPECT_EQ(AskText(R"({"DD_CMD_TYPE":7})"), "{\"RESP_TYPE\":8}\n");
    EXPECT_FALSE(service.Arbiter().IsBusy(features::kDriveDetails.guid));

    const std::string notNamed = "{\"ERR_TYPE\":1,\"RESP_TYPE\":10}\n";
    const std::string notPurged = "{\"ERR_TYPE\":1,\"RESP_TYPE\":3,\"TOTAL_GAINED_FREE_SPACE\":0}\n";
    // Where the command number can be read, its own reply is due even if a later member is bad,
    // and wherever the number stands in the object. Half of a surrogate pair is refused in any
    // string: a high half at the end, a low half at the start, a high half before a complete pair,
    // or one after an escaped backslash and quote. Index 256 would become 0 if it were cut to a
    // byte. The trailing comma makes the last text no JSON at all, so its command does not count.
    const struct {
        const char* request;
        std::string reply;
    } cases[] = {
        {"{", kErrorReply},
        {"[]", kErrorReply},
        {"{}", kErrorReply},
        {R"({"DD_CMD_TYPE":9})", kErrorReply},
        {R"({"DD_CMD_TYPE":"8","DD_DISK_INDEX":1,"name":"x"})", kErrorReply},
        {R"({"DD_CMD_TYPE":-1})", kErrorReply},
        {R"({"DD_CMD_TYPE":1,"DD_DISK_INDEX":"0"})", kErrorReply},
        {R"({"DD_CMD_TYPE":5,"DD_DRIVE_USED_SPACE":-1})", kErrorReply},
        {R"({"DD_CMD_TYPE":6,"DD_DISK_INDEX":1.5})", kErrorReply},
        {R"({"DD_CMD_TYPE":7,"DD_DISK_INDEX":"0"})", kErrorReply},
        {R"({"DD_CMD_TYPE":2,"DD_DRIVE_LETTER":{}})",
         "{\"CLEAN_HANDLE_INFO_LIST\":null,\"ERR_TYPE\":1,\"RESP_TYPE\":2}\n"},
        {R"({"DD_CMD_TYPE":3,"DD_DISK_INDEX":0,"CLEAN_SEL_INFO_LIST":[1]})", notPurged},
        {R"({"DD_CMD_TYPE":3,"CLEAN_SEL_INFO_LIST":[]})", notPurged},
        {R"({"DD_CMD_TYPE":4,"DD_DISK_CLEAN_NAME":"\udc00"})", "{\"ERR_TYPE\":1,\"RESP_TYPE\":4}\n"},
        {R"({"DD_CMD_TYPE":8,"name":"x"})", notNamed},
        {R"({"DD_CMD_TYPE":8,"DD_DISK_INDEX":256,"name":"x"})", notNamed},
        {R"({"DD_CMD_TYPE":8,"DD_DISK_INDEX":1,"name":"x\ud83d"})", notNamed},
        {R"({"DD_CMD_TYPE":8,"DD_DISK_INDEX":1,"name":"\ude00x"})", notNamed},
        {R"({"DD_DISK_INDEX":1,"name":"x\ud83d","DD_CMD_TYPE":8})", notNamed},
        {R"({"DD_CMD_TYPE":8,"DD_DISK_INDEX":1,"name":"\ud83d\ud83d\ude00"})", notNamed},
        {R"({"DD_CMD_TYPE":8,"DD_DISK_INDEX":1,"name":"\\\"\ud83d"})", notNamed},
        {R"({"DD_CMD_TYPE":8,"DD_DISK_INDEX":1,"usePassword":true,"d":"\ud83d","name":"x"})", notNamed},
        {R"({"DD_CMD_TYPE":8,"DD_DISK_INDEX":1,"name":"x\ud83d",})", kErrorReply},
    };
    // Send reports the failure, and the interface still gets a reply to each request.
    for (const auto& [request, reply] : cases) {
        EXPECT_EQ(Send(request), 2) << request;
        EXPECT_EQ(replies.NextText(), reply) << request;
    }
    // Many of the refused requests carried a new name for this drive, and none may have reached
    // it.
    EXPECT_EQ(portable.Name(), "old");
    // The kept response is still that of the cancel: refusals are sent but do not replace it.
    EXPECT_STREQ(feature->GetResponse(), "{\"RESP_TYPE\":8}\n");
    EXPECT_THAT(Logged(), ContainsRegex(R"(ERROR DDC DDPresMsg::Parse \d+ Unexpected JSON exception, what: )"));

    // The same command succeeded above, so the error reply comes from the refused completion
    // alone.
    service.Arbiter().allowsCompletion = false;
    EXPECT_EQ(AskText(R"({"DD_CMD_TYPE":7})"), kErrorReply);
    // With the start refused, even a naming request gets the general error reply instead of its
    // own, and a request for an update must not send the drive a command.
    service.Arbiter().allowsStart = false;
    EXPECT_EQ(AskText(R"({"DD_CMD_TYPE":1,"DD_NEED_UPDATE":true})"), kErrorReply);
    EXPECT_EQ(AskText(R"({"DD_CMD_TYPE":8,"DD_DISK_INDEX":1,"name":"x"})"), kErrorReply);
    EXPECT_THAT(drive.Received(sim::Protocol::kAta), testing::IsEmpty());
    EXPECT_EQ(portable.Name(), "old");
}

// The feature is unloaded before the library is hidden and loaded again afterwards, so that it has
// to come up without it. Commands 2, 3 and 4 then fail with their own replies, 5 and 6 with the
// error reply.
TEST_F(DetailsRequests, WithoutTheBusinessLibraryOnlyItsCommandsFail) {
    Unload();
    const test::HiddenFile library(L"Tamsel.dll");
    Load(L"Glorvin.dll");
    const struct {
        const char* request;
        const char* reply;
    } cases[] = {
        {R"({"DD_CMD_TYPE":2,"DD_DRIVE_LETTER":"C"})",
         "{\"CLEAN_HANDLE_INFO_LIST\":null,\"ERR_TYPE\":1,\"RESP_TYPE\":2}\n"},
        {R"({"DD_CMD_TYPE":3,"DD_DISK_INDEX":0})", "{\"ERR_TYPE\":1,\"RESP_TYPE\":3,\"TOTAL_GAINED_FREE_SPACE\":0}\n"},
        {R"({"DD_CMD_TYPE":4,"DD_DISK_CLEAN_NAME":"x"})", "{\"ERR_TYPE\":1,\"RESP_TYPE\":4}\n"},
        {R"({"DD_CMD_TYPE":5,"DD_DRIVE_LETTER":"D:\\"})", kErrorReply},
        {R"({"DD_CMD_TYPE":6})", kErrorReply},
    };
    for (const auto& [request, reply] : cases) EXPECT_EQ(AskText(request), reply) << request;
    // Command 1 does not depend on the library: both volumes are still listed.
    EXPECT_EQ(Details()["PARTITION_VOLUME_MAP"].size(), 2u);
}

// The values are set before the scan, since a plain request for details answers from what the scan
// read.
TEST_F(DetailsRequests, DescribesASataDiskAndItsVolumes) {
    drive.model = "Velmora SSD S410 64GB";
    drive.serial = "S1";
    drive.firmware = "F1";
    drive.linkGeneration = 1;
    drive.smart.Attribute(190).raw = 41;
    // The raw value counts units of 512 bytes: 1000 * 512 is the 512000 expected as TBW.
    drive.smart.Attribute(241).raw = 1000;
    sim::PortOf(drive).sataMaxLinkSpeed = 2;
    // Status 1 is expected as not encrypted and status 2 as encrypted, so the two volumes cover
    // both outcomes.
    system.protectionStatus = 1;
    data.protectionStatus = 2;
    service.Scan();
    service.GetDIM()->SetMarked(0, 1);

    // Volume texts travel as arrays of UTF-8 bytes: 67 is "C", and 68, 195, 169 is a D followed by
    // an e with an acute accent, two bytes for one letter. The sizes are in bytes: 10737418240 is
    // 10 GiB, of which 9 GiB are free.
    EXPECT_EQ(Ask(R"({"DD_CMD_TYPE":1,"DD_DISK_INDEX":0})"), Parsed(R"({"RESP_TYPE":1,"BASIC_DISKINFO":{
        "MODEL":"Velmora SSD S410 64GB","SERIAL":"S1","FIRMWARE":"F1","PHYSICAL_NO":0,"CAPACITY":68719476736,
        "IS_SSD":true,"IS_USB":false,"IS_VELMORA":true,"IS_VELMORA_OEM":false,"IS_VELMORA_PSSD":false,
        "INTERFACE_TYPE":1,"INTF_SATA_MODE":1,"INTF_NVME_DRIVER":"","INTF_CUR_SPEED":1,"INTF_MAX_SPEED":2,
        "INTF_CUR_LINKWIDTH":0,"USB_PROTOCOL":0,"USB_SPEED":0,"HEALTH_STATUS":0,"TBW":512000,"TEMPERATURE":41,
        "IS_HMB_UNDER_WIN10RS1_WARNING":false,"IS_HMB_DISABLED_WARNING":false,"IS_HMB_ENABLED_INFO":false,
        "IS_DRIVE_ENCRYPTED":false,"CNT_OF_VOLUME":2,"PARTITION_VOLUME_MAP":[
            {"VOLUME_LETTER":[67],"VOLUME_NAME":[76,111,99,97,108,32,68,105,115,107],"FILE_SYSTEM":[78,84,70,83],
             "CLASSIFY_INFO_LIST":null,"FREE_SPACE":9663676416,"TOTAL_SPACE":10737418240,
             "IS_VOLUME_ENCRYPTED":false,"PARTITION_NUM":1,"ERR_TYPE":1},
            {"VOLUME_LETTER":[68],"VOLUME_NAME":[68,195,169],"FILE_SYSTEM":[78,84,70,83],
             "CLASSIFY_INFO_LIST":null,"FREE_SPACE":9663676416,"TOTAL_SPACE":10737418240,
             "IS_VOLUME_ENCRYPTED":true,"PARTITION_NUM":2,"ERR_TYPE":1}]}})"));
}

TEST_F(DetailsRequests, AsksTheDriveAgainOnlyOnRequestAndGivesItsClaimBack) {
    // Changed after the scan, so the plain request below must still give the old firmware.
    drive.firmware = "NEW";
    EXPECT_NE(Details()["FIRMWARE"], "NEW");
    // The second round would fail if the first had kept its claim on the disk.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Ask(R"({"DD_CMD_TYPE":1,"DD_DISK_INDEX":0,"DD_NEED_UPDATE":true})")["BASIC_DISKINFO"]["FIRMWARE"],
                  "NEW");
    }
}

// The width 2.9 is expected as 2: the fraction is cut off, not rounded.
TEST_F(DetailsRequests, DescribesOtherBusesAndMissingDisks) {
    auto& portable = computer.Add<sim::TcgPortableDrive>();
    auto& nvme = computer.Add<sim::NvmeDrive>();
    sim::PortOf(nvme).nvme = {
        .currentWidth = 2.9, .currentGeneration = 3, .maxGeneration = 4, .controllerDescription = "Inbox"};
    // A host memory buffer that the drive wants and a Windows that could give it, but has not.
    nvme.controller.identity.preferredHostMemoryPages = 16384;
    // Build 15063 is later than Windows 10 RS1, which is 14393, so the warning about an older
    // Windows stays off and the one about a disabled buffer is due.
    computer.Component<sim::VersionCommand>().version = "10.0.15063.0";
    service.Scan();

    // The index is looked up, so the test does not rest on the order in which the scan numbers the
    // disks.
    ExpectMembers(Details(service.IndexOf(nvme)), R"({"INTERFACE_TYPE":2,"INTF_CUR_LINKWIDTH":2,"INTF_CUR_SPEED":3,
        "INTF_MAX_SPEED":4,"INTF_NVME_DRIVER":"Inbox","IS_USB":false,"PARTITION_VOLUME_MAP":null,
        "IS_HMB_UNDER_WIN10RS1_WARNING":false,"IS_HMB_DISABLED_WARNING":true,"IS_HMB_ENABLED_INFO":false})");
    ExpectMembers(Details(service.IndexOf(portable)),
                  R"({"INTERFACE_TYPE":4,"IS_USB":true,"IS_VELMORA_PSSD":true,"USB_PROTOCOL":800,"USB_SPEED":3})");

    // No disk has index 9. The reply is still a complete description, filled with defaults such as
    // 65535 for the temperature, and the failed claim for the update is only logged.
    const Json::Value unknown = Ask(R"({"DD_CMD_TYPE":1,"DD_DISK_INDEX":9,"DD_NEED_UPDATE":true})")["BASIC_DISKINFO"];
    ExpectMembers(unknown, R"({"MODEL":"","INTERFACE_TYPE":0,"TEMPERATURE":65535,"HEALTH_STATUS":3})");
    for (const char* line : {"Failed to claim disk no update[9]", "Failed to get disk object [9]",
                             "smart disk object not found", "Not sata or nvme"}) {
        EXPECT_THAT(Logged(), HasSubstr(line));
    }
    // Without the disk information the answer equals that for a disk that does not exist, member
    // for member.
    service.offersDiskInfo = false;
    EXPECT_EQ(Details(), unknown);
}

TEST_F(DetailsRequests, NamesAPortableDriveWithItsPasswordWhereItHasOne) {
    auto& portable = computer.Add<sim::TcgPortableDrive>();
    portable.SetName("old");
    service.Scan();
    const auto setName = [&](const std::string& members) {
        return AskText(R"({"DD_CMD_TYPE":8,"DD_DISK_INDEX":1,)" + members + "}");
    };
    const std::string done = "{\"ERR_TYPE\":0,\"RESP_TYPE\":10}\n";
    const std::string refused = "{\"ERR_TYPE\":1,\"RESP_TYPE\":10}\n";

    // The first two escapes form one character, U+1F600, which the drive gets as the four bytes F0
    // 9F 98 80. The last is an escaped backslash followed by plain letters, so it is no half of a
    // pair and must not be refused.
    EXPECT_EQ(setName(R"("name":"\ud83d\ude00 \\ud83d")"), done);
    EXPECT_EQ(portable.Name(), "\xF0\x9F\x98\x80 \\ud83d");
    // A shorter name must leave nothing of the longer one behind.
    EXPECT_EQ(setName(R"("name":"x")"), done);
    EXPECT_EQ(portable.Name(), "x");

    portable.SetPassword("sesame");
    // The right password does not help unless `usePassword` is true as well.
    EXPECT_EQ(setName(R"("name":"y","d":"sesame")"), refused);
    EXPECT_EQ(portable.Name(), "x");
    EXPECT_EQ(setName(R"("name":"y","d":"sesame","usePassword":true)"), done);
    EXPECT_EQ(portable.Name(), "y");

    // Names were set before this, so the failure shows that the library is loaded anew for a
    // request. Error 126 is Windows' "module not found".
    const test::HiddenFile library(L"Fennick.dll");
    EXPECT_EQ(setName(R"("name":"z")"), refused);
    EXPECT_THAT(Logged(), HasSubstr("Failed to set name, ret: 11\n"));
    EXPECT_THAT(Logged(), HasSubstr("Failed to load library, err: 126\n"));
    // Searches the whole log, which also covers the requests above that carried the password.
    EXPECT_THAT(Logged(), Not(HasSubstr("sesame")));
}

}  // namespace
}  // namespace ostrivan
