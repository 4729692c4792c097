// What a client can have logged at will is written once a minute for each kind, and no client can use up the count for
// others: each user has a share of its own, and so has the service.
#include "common/repeated_lines.h"

#include <string_view>

#include "common/log.h"
#include "common/log_rooms.h"
#include "common/request_asker.h"
#include "common/text.h"
#include "tests/log/counted_log.h"

namespace ostrivan {
namespace {

using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;

using logger::RepeatedLines;

const LogAsker kService = LogAsker::OfService();

class RepeatedLineCount : public test::CountedLog {
protected:
    RepeatedLineCount() {
        computer.clock.Stop();
        // What earlier tests had logged is forgotten.
        computer.clock.Advance(minutes(2));
        Refuse(kService, L"the test begins");
    }

    // From one place, whoever asks.
    static void Refuse(const LogAsker& asker, const std::wstring& text) { LOG_REFUSAL_FOR(asker, text); }
    // From another.
    static void RefuseElsewhere(const LogAsker& asker, const std::wstring& text) { LOG_REFUSAL_FOR(asker, text); }

    static LogAsker Client(const wchar_t* user, uint32_t origin) {
        return LogAskerOfUser(test::UserOfSid(user), origin);
    }
};

TEST_F(RepeatedLineCount, OneUsersManyClientsLeaveTheOthersTheirLines) {
    // One process that registers name after name is a new client each time, but one user.
    for (uint32_t origin = 1; origin <= 300; ++origin) Refuse(Client(L"S-1-5-21-100", origin), L"Refused: flood");
    const size_t written = Lines("Refused: flood");
    EXPECT_EQ(written, RepeatedLines::kMostKindsOfOne + 1) << "its share, and the first line past it";

    // Another user's first line of that kind, and the service's own lines, are written all the same.
    Refuse(Client(L"S-1-5-21-200", 1), L"Refused: flood");
    EXPECT_EQ(Lines("Refused: flood"), written + 1);
    Refuse(kService, L"the service's own line");
    EXPECT_EQ(Lines("the service's own line"), 1u);

    // So are those of clients whose user is not known, while the known user's share is full; and the other way round.
    for (uint32_t origin = 1; origin <= 300; ++origin) {
        Refuse(LogAskerOf(ClientRequest(origin, ClientSession())), L"Refused: unknown");
    }
    Refuse(Client(L"S-1-5-21-200", 1), L"Refused: second kind");
    EXPECT_EQ(Lines("Refused: second kind"), 1u);
    Refuse(kService, L"another line of the service's");
    EXPECT_EQ(Lines("another line of the service's"), 1u);

    // Two clients of one user are counted apart: one's repeats hold back none of the other's lines.
    for (int i = 0; i < 100; ++i) Refuse(Client(L"S-1-5-21-300", 7), L"Refused: bad parameter");
    Refuse(Client(L"S-1-5-21-300", 8), L"Refused: bad parameter");
    EXPECT_EQ(Lines("Refused: bad parameter"), 2u);
}

// Every user that the service keeps apart has its own share of kinds: however many users fill theirs, a further
// user's first line of each kind is written. Those beyond share the room of the clients whose user is not known, and
// fill none of the others'.
TEST_F(RepeatedLineCount, EachUserKeepsItsFirstLineOfEachKindWhateverTheOthersDo) {
    const auto user = [](int i, uint32_t origin) {
        return Client((L"S-1-5-21-40-" + std::to_wstring(i)).c_str(), origin);
    };
    // 20 users each fill their share under 40 names.
    constexpr int kFilling = 20;
    for (int i = 0; i < kFilling; ++i) {
        for (uint32_t origin = 1; origin <= 40; ++origin) Refuse(user(i, origin), L"Refused: a filling user's");
    }
    EXPECT_EQ(Lines("Refused: a filling user's"), kFilling * (RepeatedLines::kMostKindsOfOne + 1));
    for (int i = kFilling; i < kFilling + 4; ++i) Refuse(user(i, 1), L"Refused: startWMI failed");
    EXPECT_EQ(Lines("Refused: startWMI failed"), 4u);

    // Up to the bound, every user has a room; past it, the users beyond fill the room of the unknown between them.
    for (int i = kFilling + 4; i < static_cast<int>(logger::kMostUsers); ++i) Refuse(user(i, 1), L"Refused: one each");
    EXPECT_EQ(Lines("Refused: one each"), logger::kMostUsers - kFilling - 4);
    for (int i = logger::kMostUsers; i < static_cast<int>(logger::kMostUsers) + 40; ++i) {
        Refuse(user(i, static_cast<uint32_t>(i)), L"Refused: beyond the bound");
    }
    EXPECT_EQ(Lines("Refused: beyond the bound"), RepeatedLines::kMostKindsOfOne + 1);
    Refuse(user(0, 41), L"Refused: a user with a room, again");
    EXPECT_EQ(Lines("Refused: a user with a room, again", true), 0u) << "its own share is full, and stays its own";
    Refuse(user(kFilling, 2), L"Refused: a user with a room, again");
    EXPECT_EQ(Lines("Refused: a user with a room, again", true), 1u);
}

// A step that the service takes in the course of a client's request is still that client's: its lines hold back the
// client's own, and none of the service's.
TEST_F(RepeatedLineCount, WhatTheServiceSendsForAClientCountsAgainstThatClient) {
    const RequestContext client = ClientRequest(7, ClientSession::Known(3));
    Refuse(LogAskerOf(client), L"Refused: a client's");
    Refuse(LogAskerOf(RequestContext::ServiceFor(client)), L"Refused: a client's");
    EXPECT_EQ(Lines("Refused: a client's"), 1u);
    Refuse(LogAskerOf(RequestContext()), L"Refused: a client's");
    EXPECT_EQ(Lines("Refused: a client's"), 2u) << "the service's own share";
}

TEST_F(RepeatedLineCount, AKindIsForgottenAfterItsMinuteAndItsCountWritten) {
    const LogAsker user = Client(L"S-1-5-21-400", 1);
    for (uint32_t origin = 1; origin <= 40; ++origin) Refuse(Client(L"S-1-5-21-400", origin), L"Refused: full");
    for (int i = 0; i < 3; ++i) {
        for (uint32_t origin = 1; origin <= RepeatedLines::kMostKindsOfOne; ++origin)
            Refuse(Client(L"S-1-5-21-400", origin), L"Refused: full");
    }
    const size_t written = Lines("Refused: full");

    computer.clock.Advance(RepeatedLines::kInterval - seconds(1));
    Refuse(user, L"Refused: within the minute");
    EXPECT_THAT(Logged(), testing::Not(testing::HasSubstr("Refused: within the minute")));

    // The minute over, every kind of the user's is forgotten, and what it held back is written, with its count.
    computer.clock.Advance(seconds(1));
    Refuse(user, L"Refused: after the minute");
    EXPECT_EQ(Lines("Refused: after the minute", true), 1u) << "a kind of its own again, not one past the share";
    EXPECT_EQ(Lines("Refused: full (and 2 more like it since the last)", true), RepeatedLines::kMostKindsOfOne);
    EXPECT_EQ(Lines("Refused: within the minute (and 7 more of other kinds since the last)", true), 1u)
        << "the last of those past the share, with the count of the others";
    EXPECT_EQ(Lines("Refused: full"), written + RepeatedLines::kMostKindsOfOne);
}

TEST_F(RepeatedLineCount, TheNumbersOfTheLinesHeldBackAreWrittenWithTheirCount) {
    const LogAsker user = Client(L"S-1-5-21-500", 1);
    for (const int type : {3, 13, 14, 13}) Refuse(user, L"Unexpected command type: " + std::to_wstring(type));
    EXPECT_EQ(Lines("Unexpected command type: "), 1u);

    computer.clock.Advance(RepeatedLines::kInterval);
    Refuse(kService, L"a minute later");
    EXPECT_EQ(Lines("Unexpected command type: 13 (and 2 more like it since the last, with 14)", true), 1u);

    // A line that comes after the minute carries the count itself.
    for (const int type : {1, 2, 2, 5}) Refuse(user, L"Unexpected command type: " + std::to_wstring(type));
    computer.clock.Advance(RepeatedLines::kInterval - milliseconds(500));
    Refuse(kService, L"not yet");
    computer.clock.Advance(milliseconds(500));
    Refuse(user, L"Unexpected command type: 9");
    EXPECT_EQ(Lines("Unexpected command type: 9 (and 3 more like it since the last, with 2, 5)", true), 1u);
}

TEST_F(RepeatedLineCount, ATextThatAClientMakesNewOrLongTakesLittleOfTheLog) {
    // A client that puts a new name into each line, as a path that it chose, takes a few kinds of that place only.
    const LogAsker user = Client(L"S-1-5-21-600", 1);
    for (wchar_t letter = L'a'; letter <= L'z'; ++letter)
        Refuse(user, L"Refused the path C:\\" + std::wstring(1, letter));
    EXPECT_EQ(Lines("Refused the path "), RepeatedLines::kMostKindsOfOnePlace + 1)
        << "the place's own kinds, and the first line past them";
    RefuseElsewhere(user, L"Refused: from another place");
    EXPECT_EQ(Lines("Refused: from another place", true), 1u) << "the user's share is not used up";

    // A line is written, and held back, only so long.
    const std::string kept(RepeatedLines::kLongestKept - std::string_view("Refused: long ").size(), 'x');
    Refuse(Client(L"S-1-5-21-600", 2), L"Refused: long " + std::wstring(5000, L'x'));
    EXPECT_EQ(Lines("Refused: long " + kept + "...", true), 1u);

    // When the minute is over, the count of those held back is written with the library's next line of any sort.
    for (int i = 0; i < 4; ++i) RefuseElsewhere(Client(L"S-1-5-21-700", 1), L"Refused: then quiet");
    computer.clock.Advance(RepeatedLines::kInterval);
    LOG_INFO(L"a line of the service's own");
    EXPECT_EQ(Lines("Refused: then quiet (and 2 more like it since the last)", true), 1u);
}

}  // namespace
}  // namespace ostrivan
