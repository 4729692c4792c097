#pragma once

#include "common/files.h"
#include "common/folders.h"
#include "common/text.h"
#include "sim/ata/sata_drive.h"
#include "sim/nvme/nvme_drive.h"
#include "sim/volume.h"
#include "tests/support/feature_test.h"

namespace ostrivan::test {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

using Events = std::vector<Json::Value>;

class DiagnosisTest : public FeatureTest {
protected:
    DiagnosisTest() {
        RemoveTree(GetDataFolder());
        CreateFolders(GetDataFolder());
    }

    void TearDown() override {
        LetTimeRun();
        FeatureTest::TearDown();
    }

    // After the clock was stopped.
    void LetTimeRun() {
        computer.clock.SkipPauses(true);
        computer.clock.Advance(std::chrono::seconds(1));
    }

    static std::string Request(int command, int disk = 0) {
        return Format(R"({"CMD_TYPE":%d,"DISK_INDEX":%d})", command, disk);
    }

    // Starts a run, and gives its events up to the one that ends it.
    Events RunToItsEnd(int command, int endType, int disk = 0) {
        EXPECT_EQ(Ask(Request(command, disk)),
                  Parsed(Format(R"({"DISK_INDEX":%d,"ERR_TYPE":5,"RESP_TYPE":8,"SCAN_TYPE":4})", disk)));
        return replies.Until("RESP_TYPE", endType);
    }

    Json::Value Facts(int disk = 0) { return Ask(Request(0, disk))["DISK_INFO"]; }
    std::string History() const { return ReadTextFile(historyPath).value_or("missing"); }

    // The blocks that were reported with that result, in order.
    static std::vector<int> Blocks(const Events& events, int result) {
        std::vector<int> blocks;
        for (const Json::Value& event : events) {
            if (event["RESULT"]["EXEC_RESULT"] == result) blocks.push_back(event["RESULT"]["BLK_NO"].asInt());
        }
        return blocks;
    }

    static std::vector<int> Percents(const Events& events) {
        std::vector<int> percents;
        for (const Json::Value& event : events) {
            if (event["RESP_TYPE"] == 6) percents.push_back(event["PROGRESS"].asInt());
        }
        return percents;
    }

    static std::vector<int> Sequence(int first, int last) {
        std::vector<int> numbers;
        for (int number = first; number <= last; ++number) numbers.push_back(number);
        return numbers;
    }

    const std::wstring historyPath = GetDataFolder() + L"\\DIS\\DIS_History.txt";
};

}  // namespace ostrivan::test
