// The clean-up's one helper program, through the reference host with two users: it runs only as the user who asked,
// in that user's own session, what it listed is that user's alone, and the users take turns for it.
#include <algorithm>

#include "interfaces/drive_details/clean_records.h"
#include "interfaces/feature/feature_ids.h"
#include "sim/ata/sata_drive.h"
#include "sim/sessions.h"
#include "tests/service/running_service/running_service.h"
#include "tests/support/clean_handlers/clean_handlers.h"

namespace ostrivan {
namespace {

using features::kDriveDetails;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr char kList[] = R"({"DD_CMD_TYPE":2,"DD_DRIVE_LETTER":"C"})";
constexpr char kPurge[] =
    R"({"DD_CMD_TYPE":3,"DD_DISK_INDEX":0,"CLEAN_SEL_INFO_LIST":[{"DEF_NAME":"Temporary Files","IS_STATE_FLAG":true}]})";
constexpr char kSettings[] = R"({"DD_CMD_TYPE":4,"DD_DISK_CLEAN_NAME":"Temporary Files"})";

class CleanUpBetweenUsers : public test::RunningService {
protected:
    CleanUpBetweenUsers() {
        test::InstallRealFeature(kDriveDetails);
        computer.Add<sim::SataDrive>();
        // Their user is signed in, in a session that is not active, as after switching to ours.
        sessions.sessions = {
            {.active = false}, {.user = L"ours", .sid = kOurs}, {.active = false, .user = L"theirs", .sid = kTheirs}};
        handlers.Add(L"Temporary Files", {.bytes = 4096});
    }

    void Start() {
        host.emplace([this](DWORD) { return UserOfSid(user.load()); });
        ASSERT_TRUE(host->AwaitStartUp());
        user = kOurs;
        ours.Register();
        user = kTheirs;
        theirs.Register();
    }

    void Push(test::UiClient& client, const std::string& request) {
        user = &client == &ours ? kOurs : kTheirs;
        client.Push(kDriveDetails.guid, request);
    }
    Json::Value Ask(test::UiClient& client, const std::string& request) {
        Push(client, request);
        return ParseJson(client.Next(kDriveDetails.guid)).value();
    }

    // The users as whom the helper was started, in order.
    std::vector<std::wstring> HelperUsers() const {
        std::vector<std::wstring> users;
        for (const sim::Sessions::Start& start : sessions.Starts()) {
            if (start.application.ends_with(L"Zammet.exe")) users.push_back(start.user);
        }
        return users;
    }

    static constexpr wchar_t kOurs[] = L"S-1-5-21-7000-1001";
    static constexpr wchar_t kTheirs[] = L"S-1-5-21-7000-1002";
    sim::Sessions& sessions = computer.Component<sim::Sessions>();
    test::CleanHandlers handlers;
    std::atomic<const wchar_t*> user = kOurs;
    test::UiClient ours{"Ours"};
    test::UiClient theirs{"Theirs"};
};

TEST_F(CleanUpBetweenUsers, TheHelperRunsOnlyAsTheUserWhoAskedInThatUsersOwnSession) {
    Start();
    // Signed in in no active session: nothing starts, and never as the user of the session that is.
    Json::Value reply = Ask(theirs, kList);
    EXPECT_EQ(reply["RESP_TYPE"], 2);
    EXPECT_EQ(reply["ERR_TYPE"], kCleanInitFailed);
    EXPECT_THAT(HelperUsers(), IsEmpty());

    reply = Ask(ours, kList);
    EXPECT_EQ(reply["ERR_TYPE"], kCleanOk);
    EXPECT_EQ(reply["CLEAN_HANDLE_INFO_LIST"].size(), 1u);
    EXPECT_THAT(HelperUsers(), ElementsAre(L"ours"));

    // What our helper listed is ours: they may neither purge it nor open a handler's dialog in our session.
    handlers.TakeCalls();
    EXPECT_EQ(Ask(theirs, kPurge)["ERR_TYPE"], kCleanFailed);
    EXPECT_EQ(Ask(theirs, kSettings)["ERR_TYPE"], kCleanFailed);
    EXPECT_THAT(handlers.TakeCalls("Purge"), IsEmpty());
    reply = Ask(ours, kPurge);
    EXPECT_EQ(reply["ERR_TYPE"], kCleanOk);
    EXPECT_EQ(reply["TOTAL_GAINED_FREE_SPACE"], 4096);
    EXPECT_THAT(handlers.TakeCalls("Purge"), ElementsAre("Purge Temporary Files C:"));

    // In an active session of their own, the helper runs there, as them.
    sessions.sessions[2].active = true;
    EXPECT_EQ(Ask(theirs, kList)["ERR_TYPE"], kCleanOk);
    EXPECT_THAT(HelperUsers(), ElementsAre(L"ours", L"theirs"));
}

// Our user floods the clean-up with lists beside theirs, who asks once: each user waits its turn for the one helper,
// so theirs runs behind no more than the one of ours that runs and one more, as alone it runs behind none, and ours
// beyond our bound are refused.
TEST_F(CleanUpBetweenUsers, OneUsersFloodHoldsUpAnothersListByNoMoreThanOneOfItsOwn) {
    sessions.sessions[2].active = true;
    Start();
    EXPECT_EQ(Ask(theirs, kList)["ERR_TYPE"], kCleanOk);
    ASSERT_THAT(HelperUsers(), ElementsAre(L"theirs"));

    constexpr int kFlood = 16;
    for (int i = 0; i < kFlood; ++i) Push(ours, kList);
    const Json::Value reply = Ask(theirs, kList);
    EXPECT_EQ(reply["ERR_TYPE"], kCleanOk) << "alone, the list";
    EXPECT_EQ(reply["CLEAN_HANDLE_INFO_LIST"].size(), 1u);

    const std::vector<std::wstring> users = HelperUsers();
    const auto second = std::find(users.begin() + 1, users.end(), L"theirs");
    ASSERT_NE(second, users.end());
    EXPECT_LE(std::count(users.begin() + 1, second, L"ours"), 2) << "ours that ran ahead of theirs";

    int listed = 0;
    int refused = 0;
    for (int i = 0; i < kFlood; ++i) {
        const Json::Value ourReply = ParseJson(ours.Next(kDriveDetails.guid)).value();
        EXPECT_EQ(ourReply["RESP_TYPE"], 2);
        ++(ourReply["ERR_TYPE"] == kCleanOk ? listed : refused);
    }
    EXPECT_GE(listed, 1);
    EXPECT_GE(refused, 1) << "a user's own waiting clean-ups are bounded";
}

}  // namespace
}  // namespace ostrivan
