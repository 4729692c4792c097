// A client may send a feature as many requests as it likes that the feature refuses: unreadable ones, ones of an
// unknown kind, and ones that the arbiter does not let start or complete. Each kind of refusal is written once a
// minute, so that no flood pushes out of the log what was written before it.
#include "common/access_list.h"
#include "common/library.h"
#include "common/log.h"
#include "common/log_asker.h"
#include "common/request_asker.h"
#include "common/text.h"
#include "interfaces/feature/feature_ids.h"
#include "interfaces/feature/request_context.h"
#include "log/logger/line_budget.h"
#include "sim/ata/sata_drive.h"
#include "sim/caching_feature.h"
#include "sim/volume.h"
#include "tests/support/feature_test.h"
#include "tests/support/hidden_file.h"

namespace ostrivan {
namespace {

struct Row {
    features::Feature feature;
    const char* commandKey;
    const char* request;  // one that the feature reads and carries out
};

// With the disk index 0 where a request takes one.
const Row kRows[] = {
    {features::kDashboard, "HOME_CMD_TYPE", R"({"HOME_CMD_TYPE":2})"},
    {features::kDriveDetails, "DD_CMD_TYPE", R"({"DD_CMD_TYPE":1,"DD_DISK_INDEX":0})"},
    {features::kBenchmark, "PB_CMD_TYPE", R"({"PB_CMD_TYPE":0})"},
    {features::kDiagnosis, "CMD_TYPE", R"({"CMD_TYPE":9,"DISK_INDEX":0})"},
    {features::kOverProvisioning, "OVGP_MSG_ID", R"({"OVGP_MSG_ID":4})"},
    {features::kOptimization, "PO_CMD_TYPE", R"({"PO_CMD_TYPE":3,"PO_DISK_INDEX":0})"},
    {features::kSecureErase, "SE_CMD_TYPE", R"({"SE_CMD_TYPE":3})"},
    {features::kCompatibility, "SC_CMD_TYPE", R"({"SC_CMD_TYPE":3})"},
    {features::kDataSecurity, "DS_CMD_TYPE", R"({"DS_CMD_TYPE":0,"DS_DISK_INFO":{"DS_DEVINDEX":0}})"},
    {features::kPsidRevert, "PR_CMD_TYPE", R"({"PR_CMD_TYPE":1,"PR_DISK_INDEX":0})"},
    {features::kPortable, "CMD_TYPE", R"({"CMD_TYPE":1})"},
    {features::kUsage, "FIT_CMD_TYPE", R"({"FIT_CMD_TYPE":4})"},
    {features::kFeedback, "FB_CMD_TYPE", R"({"FB_CMD_TYPE":1,"FB_SCORE":5,"FB_OPINION":"fine","FB_SN_LIST":[]})"},
};

// Of each kind, for each feature: all of them, written a line each, are more than the log's two files hold.
constexpr int kFlood = 250;
// Of the refusals that one request may cause.
constexpr size_t kMostKinds = 4;

class Floods : public test::FeatureTest {
protected:
    Floods() {
        sim::AddVolume(computer.Add<sim::SataDrive>(), {.letter = L'D'});
        service.Scan();
    }

    std::vector<std::string> LinesLogged() const { return Split(Logged(), '\n'); }

    struct Flood {
        const char* what;
        std::function<void(int)> send;
    };
    // The requests of each kind that the feature of `row` refuses; the i-th of a flood.
    std::vector<Flood> RefusedRequests(const Row& row) {
        const std::string key = row.commandKey;
        return {
            {"unreadable", [this](int) { Send("{not JSON"); }},
            {"of the wrong type", [this, key](int) { Send(R"({")" + key + R"(":"x"})"); }},
            {"of unknown kinds",
             [this, key](int i) { Send(R"({")" + key + R"(":)" + std::to_string(1000 + i) + "}"); }},
            {"not let start",
             [this, row](int) {
                 arbiter.allowsStart = false;
                 Send(row.request);
                 arbiter.allowsStart = true;
             }},
            {"not let complete",
             [this, row](int) {
                 arbiter.allowsCompletion = false;
                 Send(row.request);
                 arbiter.allowsCompletion = true;
             }},
        };
    }

    standins::Arbiter& arbiter = service.Arbiter();
};

TEST_F(Floods, NoFeatureLetsAClientPushTheStartOutOfTheLog) {
    LOG_INFO(L"Before the floods");
    const std::string firstLine = Logged().substr(0, Logged().find('\n'));
    ASSERT_FALSE(firstLine.empty());

    for (const Row& row : kRows) {
        SCOPED_TRACE(row.feature.name);
        Load(Utf8ToWide(row.feature.name) + L".dll");
        for (const auto& [what, send] : RefusedRequests(row)) {
            SCOPED_TRACE(what);
            // The counts of the floods before, which the one log holds for all libraries, come due with the next
            // line: they are theirs, not this one's.
            computer.clock.Advance(std::chrono::minutes(1));
            LOG_INFO(L"The next flood");
            const size_t before = LinesLogged().size();
            const auto start = computer.clock.Ticks();
            for (int i = 0; i < kFlood; ++i) send(i);
            // A request may pause, and so put the clock forward: each kind is written once a minute of it.
            const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(computer.clock.Ticks() - start);
            const std::vector<std::string> lines = LinesLogged();
            EXPECT_LE(lines.size() - before, kMostKinds * (minutes.count() + 1))
                << kFlood << " requests, the lines: " << [&] {
                       std::string all;
                       for (size_t i = before - 1; i < lines.size() && i < before + 12; ++i) all += lines[i] + "\n";
                       return all;
                   }();
        }
        Unload();
        replies.TakeAll();
        serviceMessages.TakeAll();
    }
    EXPECT_THAT(Logged(), testing::HasSubstr(firstLine));
}

// What a feature writes of a request that it refuses counts against the budget of the user who sent it, not the
// service's nor that of the clients whose user is not known: once that user's minute is used up, none of it is written.
TEST_F(Floods, EveryFeaturesRefusalsCountForTheUserThatAsked) {
    service.requestSession = 1;
    service.requestUser = UserOfSid(L"S-1-5-21-40-50-60-1001");
    const LogAsker user = LogAskerOfUser(service.requestUser, kNoOrigin);
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.feature.name);
        Load(Utf8ToWide(row.feature.name) + L".dll");
        for (const auto& [what, send] : RefusedRequests(row)) {
            SCOPED_TRACE(what);
            // Each pass a minute after the last, so that neither the budget's minute nor a kind of refusal held back
            // before stands in the way of the first.
            computer.clock.Advance(std::chrono::minutes(1));
            LOG_INFO(L"A fresh minute");
            const size_t fresh = LinesLogged().size();
            send(0);
            if (LinesLogged().size() == fresh) continue;  // a refusal that writes nothing tells nothing

            computer.clock.Advance(std::chrono::minutes(1));
            LOG_INFO(L"A minute whose budget the user uses up");
            {
                // Short lines, so that their number ends the budget and no shorter line finds bytes left over.
                const BindLogAsker bound(user);
                for (uint64_t i = 0; i < logger::LineBudget::kLinesAMinute; ++i) {
                    LOG_AT(LOG_SITE_AS("Floods::UseUp"), kLogInfo, L"The user's line " << i);
                }
            }
            const std::vector<std::string> before = LinesLogged();
            send(0);
            const std::vector<std::string> after = LinesLogged();
            EXPECT_EQ(after.size(), before.size()) << [&] {
                std::string all;
                for (size_t i = before.size() - 2; i < after.size(); ++i) all += after[i] + "\n";
                return all;
            }();
        }
        Unload();
        replies.TakeAll();
        serviceMessages.TakeAll();
    }
}

// Each feature takes the contexts of its requests, so that it knows whose request it works for.
TEST_F(Floods, EveryFeatureTakesTheContextsOfItsRequests) {
    for (const Row& row : kRows) {
        const Library module(Utf8ToWide(row.feature.name) + L".dll");
        EXPECT_TRUE(module.Find<TakeRequestContextsFunction>(kTakeRequestContextsExport)) << row.feature.name;
    }
}

// A request that the feature carries out but that fails the same way each time, as a switch of a drive or of an outside
// library that does not work, may also be sent as often as a client likes.
TEST_F(Floods, ACommandThatFailsEachTimeIsWrittenOnceAMinute) {
    sim::CachingFeature& caching = sim::CachingFeatureOf(computer);
    caching.switchError = 12;
    caching.statusCodes = {{4, 4}};
    Load(L"Rudmere.dll");
    const auto flood = [&](int command) {
        SCOPED_TRACE(command);
        const size_t before = LinesLogged().size();
        const std::string request = Format(R"({"PO_CMD_TYPE":%d,"PO_DISK_INDEX":0})", command);
        for (int i = 0; i < kFlood; ++i) Send(request);
        EXPECT_LE(LinesLogged().size() - before, kMostKinds);
    };
    const int kCachingCommands[] = {7, 8, 9, 11};
    for (const int command : kCachingCommands) flood(command);
    const test::HiddenFile library(L"Brenvik.dll");
    for (const int command : kCachingCommands) flood(command);
}

}  // namespace
}  // namespace ostrivan
