#include "sim/system_info.h"
#include "tests/features/diagnosis/diagnosis_test.h"
#include "tests/support/hidden_file.h"

namespace ostrivan::test {
namespace {

constexpr char kRefused[] = "{\"DISK_INDEX\":255,\"ERR_TYPE\":5,\"RESP_TYPE\":10,\"SCAN_TYPE\":4}\n";

using DiskFacts = DiagnosisTest;

TEST_F(DiskFacts, DescribesASataDriveAndItsLocks) {
    auto& drive = computer.Add<sim::SataDrive>(sim::DriveSetup{.model = "M", .capacity = 4 * sim::kGiB});
    sim::AddVolume(drive, {.letter = L'D', .protectionStatus = 2}, {.length = sim::kGiB / 2});
    sim::AddVolume(drive, {.letter = L'E', .fileSystem = L"exFAT"});
    Start(L"Yelvan.dll");

    EXPECT_EQ(Ask(R"({"DISK_INDEX":0})"),
              Parsed(R"({"DISK_INDEX":255,"ERR_TYPE":5,"RESP_TYPE":0,"SCAN_TYPE":4,"DISK_INFO":{
        "DISK_INDEX":0,"MODEL":"M","INTERFACE":1,"CAPACITY":4294967296,"DRIVER_SUPPORT":2,"DISK_LOCKED":false,
        "ALL_VOLUMES_LOCKED":false,"AVAIL_VOLUME":true,"ENOUGH_SPACE":false,"SHORT_EXPECTED_TIME":120,
        "EXTENDED_EXPECTED_TIME":2700,"READ_SCAN_EXECUTED":false,"INTEG_CHECK_EXECUTED":false,"READ_SCAN_ERR":null,
        "INTEG_CHECK_ERR":null,"SELF_TEST_LOG_LIST":null}})"));

    drive.security.enabled = drive.security.locked = true;
    EXPECT_EQ(Facts()["DISK_LOCKED"], true);
    EXPECT_EQ(Facts()["AVAIL_VOLUME"], false);

    drive.security.enabled = false;
    drive.security.opal->EnableLocking("password");
    drive.PowerCycle();
    EXPECT_EQ(Facts()["DISK_LOCKED"], true);
}

TEST_F(DiskFacts, AsksOnlyASataDriveWithTheTrustedCommandsForItsTcgLock) {
    auto& plain = computer.Add<sim::SataDrive>();
    plain.security.opal.reset();
    auto& unreadable = computer.Add<sim::SataDrive>();
    unreadable.security.opal->EnableLocking("password");
    unreadable.PowerCycle();
    Start(L"Yelvan.dll");

    EXPECT_EQ(Facts()["DISK_LOCKED"], false);
    EXPECT_THAT(plain.Received(sim::ata::kTrustedReceive), IsEmpty());
    EXPECT_THAT(Logged(), testing::Not(HasSubstr("Failed to get TCG Status")));

    unreadable.AnswerWith({.on = sim::ata::kTrustedReceive, .times = sim::kForever});
    Ask(R"({"DISK_INDEX":1})");
    EXPECT_THAT(Logged(), HasSubstr("Failed to get TCG Status"));
}

TEST_F(DiskFacts, JudgesTheNvmeDriverByItsVersionOrTheModel) {
    auto& drive = computer.Add<sim::NvmeDrive>();
    Start(L"Yelvan.dll");
    const std::tuple<const char*, const char*, const char*, int> cases[] = {
        {"Velmora NVMe Controller", "3.3.0.2", "M", 0},
        {"Velmora NVMe Controller", "3.10.1.5", "M", 0},
        {"Velmora NVMe Controller", "3.2.0.1", "M", 1},
        {"Velmora NVMe Controller", "4", "M", 1},
        {"Velmora NVMe Controller", "", "M", 1},
        {"Standard Controller", "9.9.9", "M", 2},
        {"", "", "Velmora SSD N740 1TB", 0},
    };
    for (const auto& [driver, version, model, support] : cases) {
        sim::PortOf(drive).nvme.controllerDescription = driver;
        sim::PortOf(drive).nvme.driverVersion = version;
        drive.model = model;
        service.Scan();
        EXPECT_EQ(Facts()["DRIVER_SUPPORT"], support) << driver << " " << version;
    }
}

TEST_F(DiskFacts, RefusesABadRequestWithoutTouchingADrive) {
    auto& drive = computer.Add<sim::NvmeDrive>();
    Start(L"Yelvan.dll");
    for (const char* request : {R"({"CMD_TYPE":-1})", R"({"CMD_TYPE":10})", R"({"CMD_TYPE":"1"})", "[]", "scan"}) {
        EXPECT_EQ(AskText(request), kRefused) << request;
    }
    for (const int command : {0, 1, 4, 5, 7, 8}) EXPECT_EQ(AskText(Request(command, 256)), kRefused) << command;

    service.offersDiskInfo = false;
    for (const int command : {1, 2, 4, 5, 7, 8}) EXPECT_EQ(AskText(Request(command)), kRefused) << command;
    EXPECT_EQ(Facts()["DISK_INDEX"], 255);
    service.offersDiskInfo = true;

    Unload();
    const HiddenFile manager(L"Corvish.dll");
    Load(L"Yelvan.dll");
    for (const int command : Sequence(0, 9)) EXPECT_EQ(AskText(Request(command)), kRefused) << command;
    EXPECT_EQ(drive.RequestCount(), 0);
}

}  // namespace
}  // namespace ostrivan::test
