// Every line that a client causes counts against its user's budget, wherever it is written, and past the budget is
// counted, never dropped unsaid; the service's own lines and other users' are not held back by it.
#include <functional>
#include <future>
#include <optional>
#include <string_view>
#include <thread>

#include "common/log.h"
#include "common/log_rooms.h"
#include "common/repeated_lines.h"
#include "common/request_context.h"
#include "common/text.h"
#include "common/thread.h"
#include "common/work_queue.h"
#include "log/logger/line_budget.h"
#include "sim/computer.h"
#include "tests/log/counted_log.h"

namespace ostrivan {
namespace {

using logger::LineBudget;
using logger::RepeatedLines;
using std::chrono::minutes;

// The columns of every line: "dd-mm-yyyy HH:MM:SS ", then level, tag, function and line number, each padded.
constexpr size_t kColumns = 20 + 9 + 18 + 45 + 6;

RequestContext ClientOf(const wchar_t* sid, uint32_t origin) {
    return ClientRequest(origin, ClientSession(), test::UserOfSid(sid));
}

class LogBudget : public test::CountedLog {
protected:
    LogBudget() {
        computer.clock.Stop();
        computer.clock.Advance(minutes(2));  // what earlier tests held back is written now
        WriteAsTheService(L"the test begins");
    }

    static void Write(const std::wstring& text) { LOG_AT(LOG_SITE_AS("Budget::Write"), kLogInfo, text); }
    // The service's own line, on a thread that is given the service's room by name.
    static void WriteAsTheService(const std::wstring& text) {
        const BindRequest service(ThreadBinding::OfService());
        Write(text);
    }
    // Four digits.
    static std::wstring Pad(int i) {
        const std::wstring digits = std::to_wstring(i);
        return std::wstring(4 - digits.size(), L'0') + digits;
    }

    // On a thread bound to the request, as a feature refuses one.
    static void Refuse(const RequestContext& asker, const std::wstring& text) {
        const BindRequest request(asker);
        LOG_REFUSAL(text);
    }
};

TEST_F(LogBudget, OneUserFloodingFromAnyThreadGetsItsBudgetAndTheCountOfTheRest) {
    struct Case {
        size_t textSize;
        size_t written;  // by the budget's bytes or lines a minute, whichever ends first
    };
    // 150 characters: (100 + 150 + 2) * 2 = 504 bytes, 32768 / 504 = 65 lines. 10: 224 bytes, so 128 lines.
    for (const Case& c : {Case{150, 65}, Case{10, 128}}) {
        computer.clock.Advance(minutes(2));
        // "A<size>-", the padding, four digits.
        const std::wstring tag = L"A" + std::to_wstring(c.textSize) + L"-";
        const std::wstring padding = tag + std::wstring(c.textSize - tag.size() - 4, L'x');
        constexpr int kFlood = 1000;
        {
            // Bound as a request binds it; the lines of any library on the thread count.
            const BindRequest request(ClientOf(L"S-1-5-21-10-20-30-1001", 1));
            for (int i = 0; i < kFlood; ++i) Write(padding + Pad(i));
        }
        EXPECT_EQ(Lines(WideToUtf8(padding)), c.written);

        // Another user's lines and the service's own are written all the same.
        const size_t others = Lines("B's first line"), own = Lines("the service's own line"), next = Lines("A's next");
        {
            const BindRequest request(ClientOf(L"S-1-5-21-10-20-30-1002", 1));
            Write(L"B's first line");
        }
        WriteAsTheService(L"the service's own line");
        EXPECT_EQ(Lines("B's first line"), others + 1);
        EXPECT_EQ(Lines("the service's own line"), own + 1);

        // A minute on, the last one held back is written with the count of the others, before the user's next line.
        computer.clock.Advance(LineBudget::kInterval);
        {
            const BindRequest request(ClientOf(L"S-1-5-21-10-20-30-1001", 2));
            Write(L"A's next line");
        }
        const std::string count = WideToUtf8(padding) + WideToUtf8(Pad(kFlood - 1)) + " (and " +
                                  std::to_string(kFlood - c.written - 1) + " more over the budget since the last)";
        EXPECT_EQ(Lines(count, true), 1u) << c.textSize;
        EXPECT_EQ(Lines("A's next line"), next + 1);
    }
}

// A room's minute ends once the clock has gone a minute on, or has started again, as a later test's computer's does:
// the first line of anyone's after it brings what the room held back, with its count, and the user's budget is whole
// again.
TEST_F(LogBudget, AMinuteEndsWhenTheClockHasGoneOnOrStartedAgain) {
    const RequestContext flooder = ClientOf(L"S-1-5-21-10-20-30-5001", 1);
    const std::string flood = "a flooding user's line";
    for (const bool clockStartsAgain : {false, true}) {
        SCOPED_TRACE(clockStartsAgain ? "the clock starts again" : "the clock goes on");
        computer.clock.Advance(minutes(2));
        const size_t before = Lines(flood);
        {
            const BindRequest request(flooder);
            for (uint64_t i = 0; i < LineBudget::kLinesAMinute + 3; ++i) Write(L"a flooding user's line");
        }
        EXPECT_EQ(Lines(flood), before + LineBudget::kLinesAMinute);

        std::optional<sim::Computer> later;
        if (clockStartsAgain) {
            later.emplace();
        } else {
            computer.clock.Advance(LineBudget::kInterval);
        }
        WriteAsTheService(L"the service's next line");
        const std::string log = Logged();
        const size_t count = log.rfind(flood + " (and 2 more over the budget since the last)");
        ASSERT_NE(count, std::string::npos);
        EXPECT_LT(count, log.rfind("the service's next line"));
        {
            const BindRequest request(flooder);
            Write(L"the flooding user's first line of a new minute");
        }
        EXPECT_EQ(Lines("the flooding user's first line of a new minute"), clockStartsAgain ? 2u : 1u);
    }
}

// A thread that is bound to no one writes as no one: its lines have a budget of their own, apart from every user's
// and from the service's room, which a thread is given by name and which holds nothing back.
TEST_F(LogBudget, AThreadBoundToNoOneHasABudgetOfItsOwnAndTheServiceItsRoomByName) {
    constexpr uint64_t kOver = 10;
    std::thread([] {
        for (uint64_t i = 0; i < LineBudget::kLinesAMinute + kOver; ++i) Write(L"no one's line");
    }).join();
    EXPECT_EQ(Lines("no one's line"), LineBudget::kLinesAMinute);
    {
        const BindRequest service(ThreadBinding::OfService());
        for (uint64_t i = 0; i < LineBudget::kLinesAMinute + kOver; ++i) Write(L"the service's line");
        std::thread(CarryBinding([] { Write(L"a line of a thread that the service started"); })).join();
    }
    EXPECT_EQ(Lines("the service's line"), LineBudget::kLinesAMinute + kOver);
    EXPECT_EQ(Lines("a line of a thread that the service started"), 1u);
    {
        const BindRequest request(ClientOf(L"S-1-5-21-10-20-30-8001", 1));
        Write(L"a user's line");
    }
    EXPECT_EQ(Lines("a user's line"), 1u);

    computer.clock.Advance(LineBudget::kInterval);
    WriteAsTheService(L"a minute later");
    EXPECT_EQ(Lines("no one's line (and " + std::to_string(kOver - 1) + " more over the budget since the last)", true),
              1u);
}

// A thread has one binding: another thread or a later task carries it whole, and a binding within it gives it back
// whole when it ends.
TEST_F(LogBudget, ACarriedBindingCountsForItsUserAndANestedOneEndsWithItsScope) {
    const RequestContext a = ClientOf(L"S-1-5-21-10-20-30-6001", 1), b = ClientOf(L"S-1-5-21-10-20-30-6002", 1);
    {
        const BindRequest asked(a);
        for (uint64_t i = 0; i < LineBudget::kLinesAMinute; ++i) Write(L"A's line");
        std::thread(CarryBinding([] { Write(L"A's line on another thread"); })).join();
        {
            const BindRequest other(b);
            Write(L"B's line within A's");
        }
        Write(L"A's line after B's");
        EXPECT_EQ(BoundRequest(), a);
    }
    Write(L"a line after both");
    EXPECT_EQ(Lines("A's line on another thread"), 0u) << "held back: A's budget is used up";
    EXPECT_EQ(Lines("A's line after B's"), 0u) << "held back: A's again";
    EXPECT_EQ(Lines("B's line within A's"), 1u);
    EXPECT_EQ(Lines("a line after both"), 1u);
    EXPECT_EQ(BoundRequest(), RequestContext());
    computer.clock.Advance(LineBudget::kInterval);
    Write(L"a minute later");
    EXPECT_EQ(Lines("A's line after B's (and 1 more over the budget since the last)", true), 1u);
}

// Each way of handing work to another thread carries the binding of the thread that hands it on: what the work logs
// for a client counts against that client's user, though the thread that runs it was started by no one's.
TEST_F(LogBudget, WorkHandedToAnotherThreadCountsForTheUserItWasHandedOnFor) {
    WorkQueue queue;
    WorkerPool pool;
    const std::vector<std::pair<std::wstring, std::function<void(Task)>>> carriers = {
        {L"a thread", [](Task task) { Thread{std::move(task)}; }},  // joined as it goes
        {L"a work queue", [&](Task task) { queue.Post(std::move(task)); }},
        {L"a worker pool", [&](Task task) { pool.Post("a key", std::move(task)); }},
    };
    int user = 0;
    for (const auto& [carrier, handOn] : carriers) {
        SCOPED_TRACE(WideToUtf8(carrier));
        const std::wstring sid = L"S-1-5-21-10-20-30-" + std::to_wstring(6101 + user++);
        const std::wstring line = L"a line handed on to " + carrier;
        {
            const BindRequest asked(ClientOf(sid.c_str(), 1));
            for (uint64_t i = 0; i < LineBudget::kLinesAMinute; ++i) Write(L"the user's own line");
            std::promise<void> ran;
            handOn([&] {
                Write(line);
                ran.set_value();
            });
            ran.get_future().wait();
        }
        EXPECT_EQ(Lines(WideToUtf8(line)), 0u) << "held back: its user's budget is used up";
        computer.clock.Advance(LineBudget::kInterval);
        WriteAsTheService(L"a minute later");
        EXPECT_EQ(Lines(WideToUtf8(line)), 1u) << "written as its user's a minute on, not dropped";
    }
}

TEST_F(LogBudget, UsersBeyondTheTableShareOneBudgetAndSilenceNeitherTheOthersNorTheService) {
    // Each user a line of its own first, so that the first ones have their rooms.
    const auto sidOf = [](int user) { return L"S-1-5-21-10-20-30-" + std::to_wstring(20000 + user); };
    constexpr int kUsers = logger::kMostUsers + 24;
    for (int user = 0; user < kUsers; ++user) {
        const BindRequest request(ClientOf(sidOf(user).c_str(), 1));
        Write(L"first line of a user");
    }
    // Those beyond the table flood.
    for (int user = logger::kMostUsers; user < kUsers; ++user) {
        const BindRequest request(ClientOf(sidOf(user).c_str(), 1));
        for (int i = 0; i < 200; ++i) Write(L"flood beyond the table");
    }
    // They had one budget between them: the lines of the room of the unknown that the first lines left.
    EXPECT_EQ(Lines("first line of a user") - logger::kMostUsers + Lines("flood beyond the table"),
              LineBudget::kLinesAMinute);
    // A user with a room of its own, and the service, are written all the same.
    {
        const BindRequest request(ClientOf(sidOf(0).c_str(), 1));
        Write(L"the first user's second line");
    }
    WriteAsTheService(L"the service's own line");
    EXPECT_EQ(Lines("the first user's second line"), 1u);
    EXPECT_EQ(Lines("the service's own line"), 1u);
}

TEST_F(LogBudget, ARefusalCountsForTheUserThatTheHostNamesWhateverTheClient) {
    // One user's process registers name after name: each a client of the host, all of one user, in no session that
    // the service looked up.
    for (uint32_t origin = 1; origin <= 300; ++origin) {
        Refuse(ClientOf(L"S-1-5-21-10-20-30-3001", origin), L"Refused: flood of names");
    }
    EXPECT_EQ(Lines("Refused: flood of names"), RepeatedLines::kMostKindsOfOne + 1)
        << "its share, and the first line past it";
    // Another user of that host, and the service, keep their first lines.
    Refuse(ClientOf(L"S-1-5-21-10-20-30-3002", 1), L"Refused: flood of names");
    EXPECT_EQ(Lines("Refused: flood of names"), RepeatedLines::kMostKindsOfOne + 2);
    {
        const BindRequest service(ThreadBinding::OfService());
        Refuse(RequestContext(), L"Refused: the service's own");
    }
    EXPECT_EQ(Lines("Refused: the service's own"), 1u);
}

// A failure that a client's request meets is written once a minute from each place for that client, as a refusal is,
// with the count of the others: so a client that causes one again and again keeps its user's budget for the user's
// other lines. The service's own failures, those of a thread bound to no one, and a client's other lines are not
// folded.
TEST_F(LogBudget, AClientsRepeatedFailureIsWrittenOnceAMinuteAndLeavesItsUserTheBudget) {
    const auto fail = [](const std::wstring& text) { LOG_ERROR(text); };
    const auto failCritically = [](const std::wstring& text) { LOG_CRITICAL(text); };
    {
        const BindRequest request(ClientOf(L"S-1-5-21-10-20-30-6001", 1));
        for (int i = 0; i < 301; ++i) {
            fail(L"Failed to unlock, ret: 7");
            failCritically(L"TCG status " + std::to_wstring(i % 3));
        }
        for (int i = 0; i < 100; ++i) Write(L"the user's other line");
    }
    EXPECT_EQ(Lines("Failed to unlock, ret: 7"), 1u);
    EXPECT_EQ(Lines("TCG status "), 1u);
    EXPECT_EQ(Lines("the user's other line"), 100u);
    {
        const BindRequest service(ThreadBinding::OfService());
        for (int i = 0; i < 3; ++i) fail(L"the service's own failure");
    }
    for (int i = 0; i < 3; ++i) fail(L"a failure of a thread bound to no one");
    EXPECT_EQ(Lines("the service's own failure"), 3u);
    EXPECT_EQ(Lines("a failure of a thread bound to no one"), 3u);

    computer.clock.Advance(RepeatedLines::kInterval);
    Write(L"a minute on");
    EXPECT_EQ(Lines("Failed to unlock, ret: 7 (and 299 more like it since the last)", true), 1u);
    EXPECT_EQ(Lines("TCG status 0 (and 299 more like it since the last, with 1, 2)", true), 1u);
}

TEST_F(LogBudget, ACountNamesOnlyTheNumbersOfWhatIsWritten) {
    const RequestContext client = ClientOf(L"S-1-5-21-10-20-30-4001", 1);
    const std::wstring kept = L"Refused: " + std::wstring(RepeatedLines::kLongestKept - 9, L'x');
    for (const wchar_t* cut : {L" 11", L" 27182818", L" 33"}) Refuse(client, kept + cut);
    computer.clock.Advance(RepeatedLines::kInterval);
    Write(L"a minute later");
    EXPECT_EQ(Lines(WideToUtf8(kept) + "... (and 1 more like it since the last)", true), 1u);
    EXPECT_THAT(Logged(), testing::Not(testing::HasSubstr("27182818")));
}

}  // namespace
}  // namespace ostrivan
