// The commands that the service alone sends to a feature are refused from clients where requests come in: the feature
// never sees one, and the client gets what that feature answers a command that it cannot carry out.
#include "common/text.h"
#include "interfaces/feature/feature_ids.h"
#include "standins/skorva/journal.h"
#include "tests/service/running_service/running_service.h"

namespace ostrivan {
namespace {

using testing::HasSubstr;

struct Row {
    features::Feature feature;
    const char* request;
    const char* refusal;  // the feature's answer, or null where it gives none
};

#define OPTIMIZATION_FAILED(disk)                                                                         \
    R"({"DEVICE_INDEX":)" disk R"(,"ERR_TYPE":1,"LAST_PERF_TIME":"","LPM_STATUS":0,"LPM_SUPPORT":false,)" \
    R"("NON_NTFS_VOL_LIST":null,"PROGRESS":0,"RESP_TYPE":0,"TRIM_STATUS":false})"                         \
    "\n"

const Row kRows[] = {
    {features::kDashboard, R"({"HOME_CMD_TYPE":12,"PERF_MON_ENABLE":false})",
     "{\"IS_NEED_UPDATE\":false,\"RESP_TYPE\":8}\n"},
    {features::kBenchmark, R"({"PB_CMD_TYPE":5})", "{\"RESP_TYPE\":11}\n"},
    {features::kOptimization, R"({"PO_CMD_TYPE":11})", OPTIMIZATION_FAILED("255")},
    {features::kOptimization, R"({"PO_CMD_TYPE":16,"PO_DISK_INDEX":1})", OPTIMIZATION_FAILED("1")},
    {features::kPortable, R"({"CMD_TYPE":11,"devpath":"usbstor#disk&ven_velmora&prod_x#1"})", nullptr},
    {features::kPortable, R"({"CMD_TYPE":12,"devpath":"usbstor#disk&ven_velmora&prod_x#1"})", nullptr},
    {features::kPsidRevert,
     R"({"PR_CMD_TYPE":3,"PR_DISK_INDEX":0,"PR_PSID":"0123456789ABCDEF0123456789ABCDEF","REQ_RESULT":1,)"
     R"("IMAGE_PATH":"C:\\image.bin","IMAGE_DIR":"C:\\Windows"})",
     "{\"RESP_TYPE\":3}\n"},
};

class ServiceCommands : public test::RunningService {
protected:
    // What the client hears of the request, up to the probe's answer to a request after it: the probe answers with
    // the request itself, so one that reached it shows.
    std::vector<std::string> Heard(const features::Feature& feature, const std::string& request) {
        ui.Push(feature.guid, request);
        ui.Push(feature.guid, "after");
        std::vector<std::string> heard;
        for (std::string text; (text = ui.Next(feature.guid)) != "after";) heard.push_back(text);
        return heard;
    }
};

TEST_F(ServiceCommands, FromAClientReachNoFeatureAndAreAnsweredAsACommandThatItCannotCarryOut) {
    Start();
    for (const Row& row : kRows) {
        std::vector<std::string> refusal;
        if (row.refusal) refusal.emplace_back(row.refusal);
        EXPECT_EQ(Heard(row.feature, row.request), refusal) << row.request;
    }
    EXPECT_THAT(Logged(), HasSubstr("Refused a request that only the service sends, HOME_CMD_TYPE: 12"));

    // A command type that is no exact integer names none of them, and the feature reads it as it reads any.
    for (const auto& [feature, request] : {std::pair{features::kPsidRevert, R"({"PR_CMD_TYPE":"3"})"},
                                           std::pair{features::kPortable, R"({"CMD_TYPE":11.5})"},
                                           std::pair{features::kPortable, R"({"CMD_TYPE":2})"}}) {
        EXPECT_EQ(Heard(feature, request), std::vector<std::string>{request});
    }
}

// Their user floods the portable feature with the service's notices of a drive that came, beside ours, who asks once:
// none of theirs reaches the feature, so nothing runs ahead of ours, as alone; and the flood's refusal is written once,
// for them, not once a notice.
TEST_F(ServiceCommands, AUsersFloodOfNoticesRunsAheadOfNoOtherUsersRequestAndIsLoggedOnce) {
    constexpr wchar_t kOurs[] = L"S-1-5-21-7000-1001";
    constexpr wchar_t kTheirs[] = L"S-1-5-21-7000-1002";
    std::atomic<const wchar_t*> user = kOurs;
    host.emplace([&](DWORD) { return UserOfSid(user.load()); });
    ASSERT_TRUE(host->AwaitStartUp());
    ui.Register();
    test::UiClient theirs{"Theirs"};
    user = kTheirs;
    theirs.Register();

    constexpr int kFlood = 40;
    for (int i = 0; i < kFlood; ++i) {
        theirs.Push(features::kPortable.guid,
                    R"({"CMD_TYPE":11,"devpath":"usbstor#disk&ven_velmora&prod_x#)" + std::to_string(i) + R"("})");
    }
    user = kOurs;
    EXPECT_EQ(Ask(features::kPortable, "history"), "") << "what ran ahead of ours";
    // Their next request follows their notices, which have no answer.
    user = kTheirs;
    theirs.Push(features::kPortable.guid, "after");
    EXPECT_EQ(theirs.Next(features::kPortable.guid), "after");
    EXPECT_EQ(TimesLogged("Refused a request that only the service sends, CMD_TYPE: 11"), 1u);
}

// The usage feature takes requests from the service's usage control alone; its answers go back to that control.
TEST_F(ServiceCommands, TheUsageFeatureTakesNoClientsRequestAtAll) {
    test::InstallRealFeature(features::kUsage);
    Start();
    ui.Push(features::kUsage.guid, R"({"FIT_CMD_TYPE":7,"FEATURE_USAGE":"{\"byAClient\":1}"})");
    ui.Push(features::kUsage.guid, R"({"FIT_CMD_TYPE":5})");
    // The service's own record goes the same way behind them.
    ASSERT_EQ(ui.Call("incrementFeatureUsage", R"({"featID":0})"), "");
    ASSERT_TRUE(test::Eventually([] {
        return std::ranges::any_of(standins::ReadSkorvaJournal(),
                                   [](const std::string& call) { return call.starts_with("SetFeatureUsage"); });
    }));
    for (const std::string& call : standins::ReadSkorvaJournal()) {
        EXPECT_THAT(call, testing::Not(HasSubstr("byAClient")));
        EXPECT_NE(call, "ReportUninstall");
    }
    EXPECT_THAT(Logged(), HasSubstr("Refused a request that only the service sends, FIT_CMD_TYPE: 7"));
}

}  // namespace
}  // namespace ostrivan
