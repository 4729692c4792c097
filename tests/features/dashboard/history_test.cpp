// Ranges and buckets, from rows that the test puts into the database.
#include <algorithm>
#include <cstring>

#include "interfaces/feature/feature_ids.h"
#include "interfaces/outside/service_pipe.h"
#include "tests/features/dashboard/dashboard_fixture.h"

namespace ostrivan::test {
namespace {

using namespace std::chrono_literals;
using namespace testing;

// Freezes the monitor in the pause before its first cycle, so that it adds no rows of its own and
// the results depend only on what a test inserts.
class History : public Dashboard {
protected:
    void SetUp() override {
        Start();
        StartMonitor();
        // Has to follow StartMonitor: the data folder starts out empty, and these statements need
        // existing tables. Device 1 is the simulated drive; device 2 has the same model but
        // another serial number, for rows that must stay out of the drive's history.
        HistorySql("INSERT INTO device VALUES ('Velmora SSD S410', 'S1', 1), ('Velmora SSD S410', 'other', 2)");
    }

    // `values` are minimum, maximum, average and deviation; the minute counts from 10:00.
    static void PutRow(int type, int minute, const char* values, int device = 1) {
        // Time is stored in whole minutes since 1970, so minute 5 becomes 28,575,965. The values
        // go into the statement as raw SQL, which lets a test store NULL, a quoted text or a
        // number out of range.
        HistorySql(
            Format("INSERT INTO history VALUES (%d, %d, %s, %lld, NULL)", device, type, values, kStartMinute + minute));
    }

    // Begins with a comma, as Request needs for further members.
    static std::string Span(const char* from, const char* to, int resolution, int type = 0) {
        return Format(R"(,"from":"%s","to":"%s","resolution":%d,"type":%d)", from, to, resolution, type);
    }

    // Each as "time min max avg stdLow stdHigh".
    static std::vector<std::string> Lines(const Json::Value& items) {
        std::vector<std::string> lines;
        for (const Json::Value& item : items) {
            // Cuts off the 11 characters of the date and its "T": "2024-05-01T10:01:00+0000"
            // becomes "10:01:00+0000".
            std::string& line = lines.emplace_back(item["time"].asString().substr(11));
            for (const char* name : {"min", "max", "avg", "stdLow", "stdHigh"}) line += " " + item[name].asString();
        }
        return lines;
    }

    std::vector<std::string> Temperatures(const char* from, const char* to, int resolution) {
        return Lines(Ask(Request(15, 0, Span(from, to, resolution)))["tempHistory"]["tempHistory"]);
    }
};

// Buckets are named by their end and include both borders, so a row at 10:01 counts for 10:01 and
// for 10:02. The unfinished minute up to 10:03:59 gets no bucket, and one without rows is filled
// with -275. The average 40.9 loses its fraction, and the deviation of 2 spreads it by one to each
// side.
TEST_F(History, CountsARowInBothBucketsThatItBorders) {
    service.GetDIM()->SetValuePair(0, 60, 70);
    PutRow(80, 1, "38, 43, 40.9, 2");
    // Same minute, other drive: if it leaked in, the maximum would be 90.
    PutRow(80, 1, "90, 90, 90, 0", /*device=*/2);
    const Json::Value history =
        Ask(Request(15, 0, Span("2024-05-01T10:00:00+0000", "2024-05-01T10:03:59+0000", 1)))["tempHistory"];
    EXPECT_THAT(Lines(history["tempHistory"]),
                ElementsAre("10:01:00+0000 38 43 40 39 41", "10:02:00+0000 38 43 40 39 41",
                            "10:03:00+0000 -275 -275 -275 -275 -275"));
    EXPECT_EQ(history["tempHigh"], 60);
    EXPECT_EQ(history["tempTooHigh"], 70);
}

TEST_F(History, PoolsTheRowsOfABucketInWhateverOrderTheyWereStored) {
    // A deviation of 30 would reach far beyond the only value, 50, but stdLow and stdHigh are held
    // between minimum and maximum.
    PutRow(80, 15, "50, 50, 50, 30");
    PutRow(80, 7, "41, 44, 42, 0");
    PutRow(80, 2, "39, 41, 40, 0");
    EXPECT_THAT(Temperatures("2024-05-01T10:00:00", "2024-05-01T10:20:00", 2),
                ElementsAre("10:10:00+0000 39 44 41 40 41", "10:20:00+0000 50 50 50 50 50"));
    // One bucket of six hours takes in all three rows: (42 + 40 + 50) / 3 = 44. The stored
    // deviation of 30 counts in the pooled one, which is why the spread is wide enough to be held
    // at 39 and 50.
    EXPECT_THAT(Temperatures("2024-05-01T06:00:00", "2024-05-01T12:00:00", 3),
                ElementsAre("12:00:00+0000 39 50 44 39 50"));
    // The unknown resolution 9 gives steps of six seconds, like 0. Rows are kept by the minute, so
    // both buckets show the row of 10:02.
    EXPECT_THAT(Temperatures("2024-05-01T10:02:00", "2024-05-01T10:02:12", 9),
                ElementsAre("10:02:06+0000 39 41 40 40 40", "10:02:12+0000 39 41 40 40 40"));
}

// The offset of -3:30 and the hour of summer time make -02:30, so 10:01 UTC reads 07:31. The later
// row is stored first, to show that the range goes by time and not by order of storage.
TEST_F(History, ReadsItsOwnTimeTextsBackInSummerAndWestOfGreenwich) {
    computer.clock.SetZoneOffset(-3h - 30min);
    computer.clock.SetSummerTime(true);
    PutRow(80, 5, "40, 40, 40, 0");
    PutRow(80, 1, "30, 30, 30, 0");
    const Json::Value reply = Ask(Request(14));
    EXPECT_EQ(reply["range"], Parsed(R"({"from":"2024-05-01T07:31:00-0230", "to":"2024-05-01T07:35:00-0230"})"));
    EXPECT_EQ(reply["DISK_INDEX"], 255);
    // The +0900 is ignored and the text read as local time. Had it counted, the range would start
    // many hours earlier and hold far more than one bucket.
    EXPECT_THAT(Temperatures("2024-05-01T07:31:00+0900", "2024-05-01T07:32:00-0230", 1),
                ElementsAre("07:32:00-0230 30 30 30 30 30"));
}

// 3.5e9 is past the signed 32-bit limit of 2,147,483,647 and must survive, while 9.8e-05 becomes
// 0. The types in the table differ from those in a request: rows of 16, 19, 9 and 10 are asked for
// as 2, 3, 4 and 5.
TEST_F(History, CarriesPerformanceBeyond32BitsAndBelowOne) {
    PutRow(16, 0, "3.5e9, 3.5e9, 3.5e9, 0");
    PutRow(19, 0, "19, 19, 19, 0");
    PutRow(9, 0, "9.8e-05, 9, 9.8e-05, 0");
    PutRow(10, 0, "'junk', 9e999, NULL, 0");
    const auto performance = [&](int type) {
        const Json::Value reply = Ask(Request(17, 0, Span("2024-05-01T10:00:00", "2024-05-01T10:02:00", 1, type)));
        EXPECT_EQ(reply["perfHistory"]["type"], type);
        return Lines(reply["perfHistory"]["perfList"]);
    };
    EXPECT_THAT(performance(2), ElementsAre("10:01:00+0000 3500000000 3500000000 3500000000 3500000000 3500000000",
                                            "10:02:00+0000 -1 -1 -1 -1 -1"));
    EXPECT_THAT(performance(3), ElementsAre("10:01:00+0000 19 19 19 19 19", _));
    EXPECT_THAT(performance(4), ElementsAre("10:01:00+0000 0 9 0 0 0", _));
    // Text and NULL read as 0. SQLite takes 9e999 as infinity, which is cut to 2^62.
    EXPECT_THAT(performance(5), ElementsAre("10:01:00+0000 0 4611686018427387904 0 0 0", _));
    EXPECT_THAT(performance(1), IsEmpty());
}

// A start after the end, a space for the "T", month 13, missing minutes and an empty text still
// get a normal reply, with an empty list. Too many buckets get the refusal instead.
TEST_F(History, HasNoBucketsForABadRangeAndRefusesTooMany) {
    for (const char* from :
         {"2024-05-01T10:09:00", "2024-05-01 10:00:00", "2024-13-01T10:00:00", "2024-05-01T10", ""}) {
        EXPECT_THAT(Temperatures(from, "2024-05-01T10:05:00", 1), IsEmpty()) << from;
    }
    // 100,001 buckets of six seconds.
    EXPECT_EQ(AskText(Request(15, 0, Span("2024-05-01T00:00:00", "2024-05-07T22:40:06", 0))), kRefused);
    // More than five billion buckets, a count that does not fit in 32 bits, and this time for
    // performance.
    EXPECT_EQ(AskText(Request(17, 0, Span("1971-01-01T00:00:00", "2999-01-01T00:00:00", 0, 2))), kRefused);
}

// The top of the range: 100,000 buckets, each with the widest numbers that a damaged database can give. As the service
// sends it to a client, in its envelope, the reply still fits the longest message that a client takes.
TEST_F(History, TheLongestReplyFitsTheLongestMessageThatAClientTakes) {
    // Minutes 0 to 100,000 inclusive, so that the last bucket has rows on both of its borders.
    // Each -1e300 is cut to -2^62, which takes 20 characters.
    HistorySql(
        Format("WITH RECURSIVE minute(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM minute WHERE n < 100000) "
               "INSERT INTO history SELECT 1, 80, -1e300, -1e300, -1e300, 0, %lld + n, NULL FROM minute",
               kStartMinute));
    // 100,000 minutes: 69 days, 10 hours and 40 minutes.
    const std::string reply = AskText(Request(15, 0, Span("2024-05-01T10:00:00", "2024-07-09T20:40:00", 1)));
    const Json::Value items = Parsed(reply)["tempHistory"]["tempHistory"];
    ASSERT_EQ(items.size(), 100'000u);
    EXPECT_EQ(Lines(items).back(),
              "20:40:00+0000 -4611686018427387904 -4611686018427387904 -4611686018427387904 -4611686018427387904 "
              "-4611686018427387904");
    // {"GUID":"<guid>","msg":"<reply>"} and a line feed, with a backslash before each quote and the line feed as \n.
    const size_t escaped = reply.size() + std::ranges::count(reply, '"') + std::ranges::count(reply, '\n');
    const size_t message =
        std::string(R"({"GUID":"","msg":""})").size() + std::strlen(features::kDashboard.guid) + escaped + 1;
    EXPECT_LE(message, kLongestClientMessage);
}

// Request 14 ignores the row of type 16 and gives the current time, while request 16 finds it an
// hour back. With the monitor off the row is still stored, but the range falls back to the current
// time.
TEST_F(History, RangeIsTheCurrentTimeWithoutRowsOrWithTheMonitorOff) {
    const Json::Value now = Parsed(R"({"from":"2024-05-01T10:00:00+0000", "to":"2024-05-01T10:00:00+0000"})");
    PutRow(16, -60, "1, 1, 1, 0");
    EXPECT_EQ(Ask(Request(14))["range"], now);
    Ask(Request(2));  // ends the thread, but leaves the database open
    EXPECT_EQ(Ask(Request(16))["range"]["to"], "2024-05-01T09:00:00+0000");
    SwitchMonitor(false);
    EXPECT_EQ(Ask(Request(16))["range"], now);
}

}  // namespace
}  // namespace ostrivan::test
