#include "interfaces/storage/self_test.h"
#include "interfaces/storage/smart_info.h"
#include "tests/storage/ata/ata_test.h"

namespace ostrivan::test {
namespace {

using namespace std::chrono_literals;
using sim::AtaSmart;
using testing::ElementsAre;
using testing::IsEmpty;

std::string Cell(IKivDevSMARTInfo& smart, int8_t row, uint8_t column, uint8_t size = 100) {
    char buffer[100] = "untouched";
    smart.GetCell(row, column, buffer, size);
    return buffer;
}

using AtaSmartInfo = SataTest;
ON_BOTH_ROADS(AtaSmartInfo);

TEST_P(AtaSmartInfo, SummarizesTheAttributes) {
    drive.smart.attributes = {{.id = 12, .raw = 0x0001'0000'2710},
                              {.id = 0},
                              {.id = 179, .current = 4},
                              {.id = 194, .raw = 40},
                              {.id = 241, .current = 24, .raw = 2}};
    const auto smart = Create<IKivDevSMARTInfo>();

    ASSERT_EQ(smart->Execute(), 1);
    EXPECT_EQ(smart->GetRowCount(), 4);
    EXPECT_EQ(smart->GetPowerCycleCount(), 10000u);
    EXPECT_EQ(smart->GetHealthState(), 1);
    EXPECT_EQ(smart->GetWearHealthState(), 2);
    EXPECT_EQ(smart->GetTotalBytesWritten(), 1024u);
    EXPECT_EQ(smart->GetTemperature(), -1);
    EXPECT_TRUE(smart->IsDataValid() && smart->HasOfflineCollectionStatus());

    drive.smart.Attribute(190).raw = 0x2D14'0025;  // the lowest and the highest lie above the current one
    ASSERT_EQ(smart->Execute(), 1);
    EXPECT_EQ(smart->GetTemperature(), 37);
}

TEST_P(AtaSmartInfo, GradesEachAttributeByItsOwnRule) {
    const std::pair<sim::SmartAttribute, const char*> cases[] = {
        {{241, 23}, "CRITICAL"},     {{241, 24}, "FAIR"},     {{241, 33}, "FAIR"},         {{241, 34}, "OK"},
        {{179, 4}, "CRITICAL"},      {{179, 5}, "FAIR"},      {{179, 19}, "FAIR"},         {{179, 20}, "OK"},
        {{187, 100, 1}, "CRITICAL"}, {{187, 1, 0, 10}, "OK"}, {{195, 100, 1}, "CRITICAL"}, {{5, 9, 0, 10}, "CRITICAL"},
        {{5, 10, 7, 10}, "OK"},
    };
    drive.smart.attributes.clear();
    for (const auto& [attribute, status] : cases) drive.smart.attributes.push_back(attribute);
    const auto smart = Create<IKivDevSMARTInfo>();

    ASSERT_EQ(smart->Execute(), 1);
    for (int8_t row = 0; row < std::ssize(cases); ++row) EXPECT_EQ(Cell(*smart, row, 6), cases[row].second) << +row;
}

TEST_P(AtaSmartInfo, WritesTheSameJsonEachTime) {
    drive.smart.attributes = {{.id = 9, .current = 99, .raw = 0xFFFF'FFFF'FFFF, .threshold = 3, .worst = 98},
                              {.id = 77}};
    const auto smart = Create<IKivDevSMARTInfo>();
    EXPECT_STREQ(smart->GetSmartJson(), "");

    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(smart->Execute(), 1);
        EXPECT_STREQ(
            smart->GetSmartJson(),
            R"({"":{"Current Value":"99","Description":"Power-on Hours","ID":"9","Raw Data":"281474976710655",)"
            R"("Status":"OK","Threshold":"3","Worst Value":"98"})"
            "\n"
            R"(,"":{"Current Value":"100","Description":"Vendor Specific","ID":"77","Raw Data":"0",)"
            R"("Status":"OK","Threshold":"0","Worst Value":"100"})"
            "\n}");
    }
}

TEST_P(AtaSmartInfo, StaysInsideTheTableAndTheCallersBuffer) {
    drive.smart.attributes = {{.id = 9}};
    const auto smart = Create<IKivDevSMARTInfo>();
    ASSERT_EQ(smart->Execute(), 1);

    EXPECT_EQ(Cell(*smart, 0, 1, 6), "Power");
    EXPECT_EQ(Cell(*smart, 0, 1, 0), "untouched");
    EXPECT_EQ(Cell(*smart, 1, 0), "untouched");
    EXPECT_EQ(Cell(*smart, -1, 0), "untouched");
    EXPECT_EQ(Cell(*smart, 0, 7), "untouched");
    EXPECT_STREQ(smart->GetColumnTitle(256 + 6), "Status");
    EXPECT_EQ(smart->GetColumnTitle(7), nullptr);
}

TEST_P(AtaSmartInfo, ShowsNoTableWhenTheChecksumIsWrong) {
    drive.smart.wrongChecksum = true;
    const auto smart = Create<IKivDevSMARTInfo>();

    EXPECT_EQ(smart->Execute(), 1);
    EXPECT_FALSE(smart->IsDataValid());
    EXPECT_EQ(smart->GetRowCount(), 0);
    EXPECT_STREQ(smart->GetSmartJson(), "{}");
    EXPECT_EQ(smart->GetTemperature(), 34);
}

TEST_P(AtaSmartInfo, ToleratesBadRegistersOnlyWhenDataArrived) {
    const std::pair<sim::RegisterFault, int> cases[] = {
        {{sim::ata::kSmart, 0x51, 0x04, true}, 1},  {{sim::ata::kSmart, 0x51, 0x40, true}, 1},
        {{sim::ata::kSmart, 0x00, 0x00, true}, 1},  {{sim::ata::kSmart, 0x51, 0x04, false}, 6},
        {{sim::ata::kSmart, 0x51, 0x40, false}, 6}, {{sim::ata::kSmart, 0x51, 0x10, false, 2}, 6},
        {{sim::ata::kSmart, 0xD0, 0x00, true}, 1},  {{sim::ata::kSmart, 0xD0, 0x00, false}, 6},
        {{sim::ata::kSmart, 0x00, 0x00, false}, 6},
    };
    for (const auto& [fault, result] : cases) {
        const auto smart = Create<IKivDevSMARTInfo>();
        drive.AnswerWith(fault);
        EXPECT_EQ(smart->Execute(), result) << +fault.status << ' ' << +fault.error;
        EXPECT_EQ(smart->IsDataValid(), result == 1);
    }
}

TEST_P(AtaSmartInfo, ShowsNoTableFromAnswersWithoutRegisters) {
    const auto smart = Create<IKivDevSMARTInfo>();
    LoseSmartCommands();

    EXPECT_EQ(smart->Execute(), 6);
    EXPECT_FALSE(smart->IsDataValid());
    EXPECT_EQ(smart->GetRowCount(), 0);
}

TEST_P(AtaSmartInfo, SurvivesGarbageInEveryPage) {
    const auto smart = Create<IKivDevSMARTInfo>();
    const auto test = Create<IKivDevSmartSelfTest>();
    drive.Inject({.effect = sim::Effect::kGarbage, .times = sim::kForever});

    for (int round = 0; round < 100; ++round) {
        std::vector<SelfTestLogEntry> log;
        ASSERT_EQ(smart->Execute(), 1);
        ASSERT_LE(smart->GetRowCount(), 30);
        ASSERT_EQ(test->GetLogList(&log), 1);
        ASSERT_LE(log.size(), test->GetMaxLogCount());
    }
}

using AtaSelfTest = SataTest;
ON_BOTH_ROADS(AtaSelfTest);

TEST_P(AtaSelfTest, StartsAndAbortsInOffLineMode) {
    const auto test = Create<IKivDevSmartSelfTest>();

    EXPECT_EQ(test->Execute(0), 1);
    EXPECT_EQ(test->Execute(2), 1);
    EXPECT_EQ(test->AbortTest(), 1);
    EXPECT_THAT(Sent(), ElementsAre("d400014fc200b0", "d400024fc200b0", "d4007f4fc200b0"));

    drive.security.locked = true;
    EXPECT_EQ(test->Execute(0), 6);
}

TEST_P(AtaSelfTest, FollowsATestToItsFailure) {
    computer.clock.Stop();
    drive.smart.selfTestFailsAt = 0xFEDCBA98;
    const auto test = Create<IKivDevSmartSelfTest>();
    int32_t shortSeconds = 0, extendedSeconds = 0;
    uint8_t percent = 0, status = 0;
    std::vector<SelfTestLogEntry> log;

    EXPECT_EQ(test->GetExpectedTime(&shortSeconds, &extendedSeconds), 1);
    EXPECT_THAT(std::pair(shortSeconds, extendedSeconds), testing::Pair(120, 2700));

    ASSERT_EQ(test->Execute(0), 1);
    computer.clock.Advance(84s);
    EXPECT_TRUE(test->IsTestInProgress());
    EXPECT_EQ(test->GetProgPercentage(&percent), 1);
    EXPECT_EQ(percent, 70);

    computer.clock.Advance(36s);
    EXPECT_FALSE(test->IsTestInProgress());
    EXPECT_EQ(test->GetLatestExeStatus(&status), 1);
    EXPECT_EQ(status, 7);
    EXPECT_EQ(test->GetLogList(&log), 1);
    EXPECT_THAT(log, ElementsAre(SelfTestLogEntry{0, 7, 1730, 0, 0xFEDCBA98}));
}

TEST_P(AtaSelfTest, ListsTheRingFromItsNewestEntryAfterWhatTheCallerHad) {
    for (uint16_t hours = 1; hours <= 22; ++hours) drive.smart.LogSelfTest(2, AtaSmart::kPassed, hours);
    const auto test = Create<IKivDevSmartSelfTest>();
    const auto hoursListed = [&] {
        std::vector<SelfTestLogEntry> log(1);
        EXPECT_EQ(test->GetLogList(&log), 1);
        std::string hours;
        for (const SelfTestLogEntry& entry : log) hours += std::to_string(entry.powerOnHours) + ' ';
        return hours;
    };

    EXPECT_EQ(hoursListed(), "0 22 21 20 19 18 17 16 15 14 13 12 11 10 9 8 7 6 5 4 3 2 ");
    drive.smart.selfTestLog[508] = 25;
    EXPECT_EQ(hoursListed(), "0 21 20 19 18 17 16 15 14 13 12 11 10 9 8 7 6 5 4 3 2 22 ");
}

TEST_P(AtaSelfTest, ListsOtherKindsOfTestOnlyWhenTheyFailed) {
    constexpr uint8_t kConveyanceTest = 3;
    drive.smart.LogSelfTest(kConveyanceTest, AtaSmart::kReadFailure, 5, 77);
    drive.smart.LogSelfTest(kConveyanceTest, AtaSmart::kPassed, 6);
    std::vector<SelfTestLogEntry> log;

    EXPECT_EQ(Create<IKivDevSmartSelfTest>()->GetLogList(&log), 1);
    EXPECT_THAT(log, ElementsAre(SelfTestLogEntry{2, 7, 5, 0, 77}));
}

TEST_P(AtaSelfTest, TakesNeitherAnEmptyLogNorAFailedReadForAnAnswer) {
    const auto test = Create<IKivDevSmartSelfTest>();
    uint8_t value = 0xEE;
    std::vector<SelfTestLogEntry> log;

    EXPECT_EQ(test->GetLatestExeStatus(&value), 2);
    EXPECT_EQ(test->GetLogList(&log), 1);

    drive.AnswerWith({.on = sim::ata::kSmart, .status = 0xD0, .error = 0x00});
    EXPECT_EQ(test->GetLogList(&log), 6) << "still busy";

    drive.AnswerWith({.on = sim::ata::kSmart, .error = 0x40, .times = sim::kForever});
    EXPECT_EQ(test->GetProgPercentage(&value), 6);
    EXPECT_EQ(test->GetLogList(&log), 6);
    EXPECT_FALSE(test->IsTestInProgress());
    EXPECT_EQ(value, 0xEE);
    EXPECT_THAT(log, IsEmpty());
}

TEST_P(AtaSelfTest, SwitchesOffLineCollectionOff) {
    EXPECT_EQ(Create<IKivDevSmartDisableOffline>()->Execute(), 1);
    EXPECT_THAT(Sent(), ElementsAre("db00004fc200b0"));
}

}  // namespace
}  // namespace ostrivan::test
