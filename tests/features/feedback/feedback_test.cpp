#include "common/files.h"
#include "sim/usage_server.h"
#include "standins/skorva/journal.h"
#include "tests/support/feature_test.h"
#include "tests/support/hidden_file.h"

namespace ostrivan {
namespace {

using standins::ReadSkorvaJournal;
using testing::ElementsAre, testing::HasSubstr, testing::IsEmpty;

constexpr char kGuid[] = "3BA4AC05-1819-42B1-AC87-1FCD78F25C96";
constexpr char kFeedback[] = R"({"FB_CMD_TYPE":1,"FB_SCORE":4,"FB_OPINION":"ok","FB_SN_LIST":["A","B"]})";

// The command is unsigned, so that 4294967295 is echoed as it came and not as -1.
std::string Reply(uint32_t command, int type) {
    return R"({"FB_CMD_TYPE":)" + std::to_string(command) + R"(,"FB_RESP_TYPE":)" + std::to_string(type) + "}\n";
}

class Feedback : public test::FeatureTest {
protected:
    Feedback() {
        RemoveFile(standins::SkorvaJournalPath());
        Load(L"Tolvane.dll");
    }

    sim::UsageServer& server = sim::UsageServerOf(computer);
};

// A list of serial numbers given as an object is taken by its values in the order of the keys, "a"
// before "b", with the number 12 turned into text. A plain string gives an empty list, and absent
// members an empty opinion and score 0.
TEST_F(Feedback, ReachesTheBusinessObject) {
    EXPECT_STREQ(feature->GetFeatID(), kGuid);
    EXPECT_EQ(Send(kFeedback), kSuccess);
    EXPECT_EQ(Send(R"({"FB_CMD_TYPE":1,"FB_SN_LIST":{"b":"second","a":12}})"), kSuccess);
    EXPECT_EQ(Send(R"({"FB_CMD_TYPE":1,"FB_SN_LIST":"A"})"), kSuccess);

    EXPECT_THAT(replies.TakeAll(), ElementsAre(Reply(1, 1), Reply(1, 1), Reply(1, 1)));
    EXPECT_THAT(ReadSkorvaJournal(),
                ElementsAre(R"(SendFeedback [["A","B"],"ok",4])", R"(SendFeedback [["12","second"],"",0])",
                            R"(SendFeedback [[],"",0])"));
    EXPECT_FALSE(service.Arbiter().IsBusy(kGuid));
}

// Clients see type 0 whatever the reason, while the feature keeps a finer type for GetResponse:
// result 3 is kept as 3, 6 as 2 and 2 as 0.
TEST_F(Feedback, EveryFailedSendIsAnsweredAlike) {
    for (const auto& [businessResult, keptType] : {std::pair{3, 3}, {6, 2}, {2, 0}}) {
        server.feedbackResult = businessResult;
        EXPECT_EQ(Send(kFeedback), kFailure);
        EXPECT_EQ(replies.NextText(), Reply(1, 0));
        EXPECT_EQ(feature->GetResponse(), Reply(1, keptType));
    }
}

TEST_F(Feedback, ARequestThatIsNotCarriedOutIsEchoedAsAFailure) {
    // A client may send it as often as it likes: the log has it once a minute, not once each time.
    service.requestSession = 1;
    for (int i = 0; i < 100; ++i) EXPECT_EQ(AskText(R"({"FB_CMD_TYPE":4294967295})"), Reply(4294967295, 0));
    // The log prints the command as a signed number, so 4294967295 appears as -1.
    const std::string unexpected = "Unexpected command type, type: -1";
    const std::string logged = Logged();
    EXPECT_NE(logged.find(unexpected), std::string::npos);
    EXPECT_EQ(logged.find(unexpected), logged.rfind(unexpected)) << "written once";
    // Another client's one such request is a line of its own, not one more of that client's.
    SendAsOther(R"({"FB_CMD_TYPE":4294967295})");
    EXPECT_EQ(othersReplies.NextText(), Reply(4294967295, 0));
    const std::string withOthers = Logged();
    const size_t second = withOthers.find(unexpected, withOthers.find(unexpected) + 1);
    EXPECT_NE(second, std::string::npos) << "the other client's is written";
    EXPECT_EQ(second, withOthers.rfind(unexpected));
    // A request that cannot be read as a whole is echoed with command 0, even where its command
    // was valid and only the score was negative.
    EXPECT_EQ(AskText("not JSON"), Reply(0, 0));
    EXPECT_EQ(AskText(R"({"FB_CMD_TYPE":1,"FB_SCORE":-1})"), Reply(0, 0));
    EXPECT_EQ(AskText(R"({"FB_CMD_TYPE":2})"), Reply(2, 0));

    service.Arbiter().allowsStart = false;
    // The echo is the 2 of the request before, not the 1 of this one.
    EXPECT_EQ(AskText(kFeedback), Reply(2, 0)) << "a refused request is not read";
    EXPECT_THAT(ReadSkorvaJournal(), IsEmpty());
}

TEST_F(Feedback, LoadsAndAnswersWithoutItsBusinessLibrary) {
    Unload();
    const test::HiddenFile library(L"Skorva.dll");

    Load(L"Tolvane.dll");
    // The command was a valid 1, but without the business object the reply carries 0.
    EXPECT_EQ(AskText(kFeedback), Reply(0, 0));
    EXPECT_THAT(Logged(), HasSubstr("Failed to load DOZ BL module"));
    EXPECT_THAT(Logged(), HasSubstr("Object is not initialized"));
}

}  // namespace
}  // namespace ostrivan
