#include "common/fair_share.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ostrivan {
namespace {

// Each step pushes an item ("A1" is A's) or, for "-", takes the next; the items taken, in order.
std::vector<std::string> Play(const std::vector<std::string>& steps) {
    FairQueue<char, std::string> queue;
    std::vector<std::string> taken;
    for (const std::string& step : steps) {
        if (step != "-") {
            queue.Push(step[0], step);
        } else if (std::optional<std::string> item = queue.Take()) {
            taken.push_back(*item);
        }
    }
    while (std::optional<std::string> item = queue.Take()) taken.push_back(*item);
    return taken;
}

TEST(FairQueue, KeysTakeTurnsAndANewcomerWaitsBehindAtMostOneOfEachOther) {
    using Steps = std::vector<std::string>;
    const struct {
        Steps steps;
        Steps taken;
    } cases[] = {
        {{"A1", "A2", "A3"}, {"A1", "A2", "A3"}},
        {{"A1", "A2", "B1", "B2", "C1"}, {"A1", "B1", "C1", "A2", "B2"}},
        // A's first is taken (it runs); A floods, then B comes: B's goes next.
        {{"A1", "-", "A2", "A3", "A4", "B1"}, {"A1", "B1", "A2", "A3", "A4"}},
        {{"A1", "-", "A2", "B1", "C1", "-", "B2"}, {"A1", "B1", "C1", "A2", "B2"}},
        // A key whose items have all been taken comes back behind those that are waiting.
        {{"A1", "B1", "-", "-", "A2", "B2", "C1"}, {"A1", "B1", "A2", "C1", "B2"}},
    };
    for (const auto& [steps, taken] : cases) EXPECT_EQ(Play(steps), taken) << testing::PrintToString(steps);
}

TEST(ShareLimit, BoundsEachKeyAndAllAndGivesBackWhatWasTaken) {
    ShareLimit<char> limit({.ofOne = 2, .inAll = 3});
    EXPECT_TRUE(limit.TryTake('A'));
    EXPECT_TRUE(limit.TryTake('A'));
    EXPECT_FALSE(limit.TryTake('A')) << "A's own bound";
    EXPECT_TRUE(limit.TryTake('B'));
    EXPECT_FALSE(limit.TryTake('C')) << "the bound of all";
    limit.Give('A');
    EXPECT_TRUE(limit.TryTake('C'));
    EXPECT_FALSE(limit.TryTake('B')) << "all hold as much as they may again";
    limit.Give('X');  // took nothing, gives nothing back
    EXPECT_EQ(limit.Total(), 3u);
    EXPECT_EQ(limit.Of('A'), 1u);
}

}  // namespace
}  // namespace ostrivan
