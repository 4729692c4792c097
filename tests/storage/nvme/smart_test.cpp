#include "interfaces/storage/smart_info.h"
#include "tests/storage/nvme/nvme_test.h"

namespace ostrivan::test {
namespace {

std::string Cell(IKivDevSMARTInfo& smart, int8_t row, uint8_t column, uint8_t size = 100) {
    char buffer[101] = "untouched";
    smart.GetCell(row, column, buffer, size);
    return buffer;
}

using NvmeSmart = NvmeDriversTest;
INSTANTIATE_TEST_SUITE_P(, NvmeSmart, BothDrivers());

TEST_P(NvmeSmart, GivesTheSameTextAndSummaryOnEachRun) {
    drive.controller.health = {.kelvin = 313, .dataUnitsWritten = 1, .powerCycles = 0x1'0000'0007};
    const auto smart = Create<IKivDevSMARTInfo>(drive);
    EXPECT_STREQ(smart->GetSmartJson(), "");
    ASSERT_EQ(smart->Execute(), 1);

    EXPECT_EQ(smart->GetTemperature(), 40);
    EXPECT_EQ(smart->GetTotalBytesWritten(), 512000u);
    EXPECT_EQ(smart->GetPowerCycleCount(), 7u);
    EXPECT_EQ(smart->GetRowCount(), 25);
    const std::string text = smart->GetSmartJson();
    EXPECT_THAT(text, StartsWith(R"({"":{"Byte":"0","Description":"Critical Warning","Raw Data":"0","Status":"OK"})"
                                 "\n"
                                 R"x(,"":{"Byte":"2:1","Description":"Temperature (K)","Raw Data":"139")x"));
    EXPECT_THAT(text,
                testing::EndsWith(R"x(,"":{"Byte":"15:12","Description":"Cur Temp (C)","Raw Data":"28","Status":"OK"})x"
                                  "\n}"));
    EXPECT_THAT(Dwords(drive.Received(sim::nvme::kGetLogPage), 10), ElementsAre(0x007F0002));
    EXPECT_EQ(Dword(drive.Received(sim::nvme::kSecurityReceive).back(), 10), 0xFE000900);
    EXPECT_EQ(drive.Received(sim::Protocol::kScsi).empty(), IsNative());

    ASSERT_EQ(smart->Execute(), 1);
    EXPECT_EQ(smart->GetSmartJson(), text);
}

TEST_P(NvmeSmart, HasTheTemperatureRowsFromVersion12On) {
    const auto smart = Create<IKivDevSMARTInfo>(drive);
    for (const auto& [major, minor, rows] : {std::tuple(1, 1, 15), {1, 2, 25}, {2, 0, 25}}) {
        drive.controller.identity.majorVersion = major;
        drive.controller.identity.minorVersion = minor;
        ASSERT_EQ(smart->Execute(), 1);
        EXPECT_EQ(smart->GetRowCount(), rows);
    }
}

using NvmeHealth = NvmeTest;

TEST_F(NvmeHealth, IsJudgedByWarningsAndSpare) {
    const struct {
        uint8_t warning, spare, threshold;
        int state;
        const char* warningStatus;
        const char* spareStatus;
    } cases[] = {
        {0x04, 100, 10, 1, "CRITICAL", "OK"}, {0x02, 100, 10, 3, "CRITICAL", "OK"}, {0x20, 100, 10, 3, "OK", "OK"},
        {0, 4, 0, 1, "OK", "CRITICAL"},       {0, 5, 10, 1, "OK", "CRITICAL"},      {0, 5, 5, 2, "OK", "FAIR"},
        {0, 19, 10, 2, "OK", "FAIR"},         {0, 20, 10, 3, "OK", "OK"},           {0, 30, 40, 1, "OK", "CRITICAL"},
        {0x01, 30, 40, 1, "CRITICAL", "OK"},
    };
    auto& drive = AddDrive();
    const auto smart = Create<IKivDevSMARTInfo>(drive);
    for (const auto& each : cases) {
        SCOPED_TRACE(&each - cases);
        drive.controller.health = {
            .criticalWarning = each.warning, .kelvin = 250, .spare = each.spare, .spareThreshold = each.threshold};
        ASSERT_EQ(smart->Execute(), 1);
        EXPECT_EQ(smart->GetHealthState(), each.state);
        EXPECT_EQ(Cell(*smart, 0, 3), each.warningStatus);
        EXPECT_EQ(Cell(*smart, 2, 3), each.spareStatus);
        EXPECT_EQ(smart->GetTemperature(), 0);
    }
}

TEST_F(NvmeHealth, WritesNoCellBeyondTheBufferOrTheTable) {
    const auto smart = Create<IKivDevSMARTInfo>(AddDrive());
    ASSERT_EQ(smart->Execute(), 1);

    EXPECT_EQ(Cell(*smart, 5, 0), "47:32");
    EXPECT_EQ(Cell(*smart, 0, 1, 5), "Crit");
    EXPECT_EQ(Cell(*smart, 0, 1, 0), "untouched");
    EXPECT_EQ(Cell(*smart, 0, 4), "untouched");
    EXPECT_EQ(Cell(*smart, 25, 0), "untouched");
    EXPECT_EQ(Cell(*smart, -1, 0), "untouched");
    EXPECT_THAT(Logged(), HasSubstr("Unexpected std exception, what: invalid vector subscript"));
    EXPECT_STREQ(smart->GetColumnTitle(2), "Raw Data");
    EXPECT_EQ(smart->GetColumnTitle(4), nullptr);
}

TEST_F(NvmeHealth, FallsBackToPropertyQueriesAndThenToTheTemperatureAlone) {
    auto& drive = AddDrive();
    drive.controller.health.kelvin = 300;
    auto smart = Create<IKivDevSMARTInfo>(drive);
    ASSERT_EQ(smart->Execute(), 1);

    drive.tunnel.open = false;
    ASSERT_EQ(smart->Execute(), 1);
    EXPECT_EQ(smart->GetRowCount(), 25);
    EXPECT_THAT(smart->GetSmartJson(), Not(HasSubstr("Average EC")));

    drive.roads.propertyQueries = false;
    smart = Create<IKivDevSMARTInfo>(drive);
    ASSERT_EQ(smart->Execute(), 1);
    EXPECT_EQ(smart->GetTemperature(), 27);
    EXPECT_STREQ(smart->GetSmartJson(), "");
    EXPECT_EQ(Cdbs(drive).back(), FromHex("4D 00 4D 00 00 00 00 02 00 00"));

    drive.Inject({.on = sim::snt::kLogSense});
    EXPECT_EQ(smart->Execute(), 6);
}

TEST_F(NvmeHealth, ReportsANativeCommandThatTheDriveFails) {
    for (const sim::Opcode opcode : {sim::nvme::kIdentify, sim::nvme::kGetLogPage, sim::nvme::kSecurityReceive}) {
        auto& drive = AddDrive(NvmeDriver::kMaker);
        drive.controller.CompleteWith(opcode, {1, 9});
        EXPECT_EQ(Create<IKivDevSMARTInfo>(drive)->Execute(), 6);
    }
    EXPECT_THAT(Logged(), HasSubstr("Not GenenericStatus, SCT: 1 , SCC: 9, SCG: 9"));

    auto& drive = AddDrive(NvmeDriver::kMaker);
    drive.Inject({.on = sim::nvme::kIdentify, .error = 1234});
    EXPECT_EQ(Create<IKivDevSMARTInfo>(drive)->Execute(), 6);
    EXPECT_THAT(Logged(), testing::ContainsRegex("code: -1, err: \\d+, system err: 1234"));
}

}  // namespace
}  // namespace ostrivan::test
