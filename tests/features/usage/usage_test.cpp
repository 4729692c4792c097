// The usage control and the usage feature, each alone and joined.
#include "common/files.h"
#include "common/owned.h"
#include "interfaces/service/feature_manager.h"
#include "interfaces/service/usage_control.h"
#include "sim/usage_server.h"
#include "standins/skorva/journal.h"
#include "tests/support/feature_test.h"

namespace ostrivan {
namespace {

using standins::ReadSkorvaJournal;
using testing::ElementsAre, testing::HasSubstr, testing::IsEmpty;

constexpr char kGuid[] = "{C29B9DA0-C507-4409-9FF4-FD7864C14428}";

std::string Request(int type) {
    return R"({"FEATURE_USAGE":"","FIT_CMD_TYPE":)" + std::to_string(type) + "}\n";
}

std::string Reply(int type) {
    return R"({"FEATURE_USAGE":"","RESP_TYPE":)" + std::to_string(type) + "}\n";
}

// Plays the UI manager's side: takes the control's requests and notifications.
struct Surroundings final : Implements<IFeatureManager, INotifyUIM> {
    void PostRequest(const char* featureGuid, const char* json, const RequestContext&) override {
        EXPECT_STREQ(featureGuid, kGuid);
        posted.emplace_back(json);
    }
    bool PostUserRequest(const char*, const char*, const RequestContext&) override { return false; }
    NotedClient NoteClient(const UserKey&, uint32_t) override { return {}; }
    void SendUninstallComplete() override { notified.emplace_back("uninstalled"); }
    void GetFeatureUsageComplete(const std::string& usage) override { notified.push_back("usage " + usage); }

    void Release() override {}
    int Init(ResponseSink) override { return kSuccess; }
    int Scan() override { return kSuccess; }
    bool Authenticate(uint32_t) override { return false; }
    IFeatCommonObjs* GetCommonObjs() override { return nullptr; }
    int LoadFeature(const char*) override { return kSuccess; }
    void UnloadFeature(const char*, const char*) override {}
    bool IsFeatureLoaded(const char*) override { return true; }
    void NotifyCachingUpdate(const std::string&, const std::string&, uint8_t) override {}

    std::vector<std::string> posted;
    std::vector<std::string> notified;
};

class Usage : public test::FeatureTest {
protected:
    Usage() {
        RemoveFile(standins::SkorvaJournalPath());
        router.featureManager = &around;
        test::Export<decltype(CreateNew_FIT)>(controlLibrary, "CreateNew_FIT")(Out(control));
        control->SetNotifier(&around);
        control->Init(&router);
    }

    void Route(const std::string& reply) { (*router.handlers.at(kGuid))(kGuid, reply.c_str()); }

    // Passes what the control has posted to the feature, and the feature's replies back.
    std::vector<std::string> Relay() {
        for (const std::string& request : std::exchange(around.posted, {})) Send(request);
        const std::vector<std::string> texts = replies.TakeAll();
        for (const std::string& text : texts) Route(text);
        return texts;
    }

    sim::UsageServer& server = sim::UsageServerOf(computer);
    Library controlLibrary{L"Sarnel.dll"};
    Surroundings around;
    MsgHandler router;
    OwnedByDelete<IFITC> control;
};

TEST_F(Usage, ControlPostsOneRequestForEachEvent) {
    EXPECT_FALSE(control->SendPing());
    EXPECT_TRUE(control->SendTimeChangedEvent());
    EXPECT_TRUE(control->SendInformation());
    EXPECT_TRUE(control->SendUninstall());
    EXPECT_TRUE(control->SendUpdateSmartData());
    control->RequestFeatureUsage();
    std::string record = "text";
    control->SendFeatureUsage(record);
    control->SendNotify();

    EXPECT_EQ(record, "");
    EXPECT_THAT(around.posted, ElementsAre(Request(4), Request(2), Request(1), Request(5), Request(3), Request(6),
                                           "{\"FEATURE_USAGE\":\"text\",\"FIT_CMD_TYPE\":7}\n", Request(8)));
}

TEST_F(Usage, ControlIgnoresRepliesThatItCannotReadOrDoesNotNeed) {
    for (const char* reply : {"", "[4]", R"({"RESP_TYPE":"4"})", "{}", R"({"RESP_TYPE":3})"}) Route(reply);
    EXPECT_THAT(around.notified, IsEmpty());
    EXPECT_THAT(Logged(), testing::ContainsRegex("Sarnel FITCtrl::_HandleResponseMessage \\d+ Failed to parse the"));
    EXPECT_THAT(Logged(), testing::ContainsRegex("FITC EmbrikFeatMsg::Parse \\d+ Unexpected JSON exception"));
}

TEST_F(Usage, AStoredRecordComesBackOnceAndIsNeverRepeated) {
    Load(L"Embrik.dll");
    std::string record = R"({"ver":1})";
    control->SendFeatureUsage(record);
    EXPECT_THAT(Relay(), ElementsAre(R"({"FEATURE_USAGE":"{\"ver\":1}","RESP_TYPE":0})"
                                     "\n"));
    control->RequestFeatureUsage();
    Relay();
    control->SendUpdateSmartData();
    control->SendNotify();
    EXPECT_THAT(Relay(), ElementsAre(Reply(0), Reply(0)));

    EXPECT_THAT(around.notified, ElementsAre(R"(usage {"ver":1})"));
    EXPECT_THAT(ReadSkorvaJournal(),
                ElementsAre(R"(SetFeatureUsage ["{\"ver\":1}"])", "GetFeatureUsage", "UpdateSmartData", "Notify"));
}

TEST_F(Usage, AnUninstallIsConfirmedOnceWithOrWithoutABusinessObject) {
    for (const int creationResult : {kSuccess, 0}) {
        server.creationResult = creationResult;
        Load(L"Embrik.dll");
        control->SendUninstall();
        control->SendNotify();
        EXPECT_THAT(Relay(), ElementsAre(Reply(4), Reply(0)));
        EXPECT_THAT(std::exchange(around.notified, {}), ElementsAre("uninstalled"));
    }
    EXPECT_THAT(ReadSkorvaJournal(), ElementsAre("ReportUninstall", "Notify"));
}

TEST_F(Usage, InformationNeedsNoArbiterAndGetsNoReply) {
    Load(L"Embrik.dll");
    service.Arbiter().allowsStart = false;
    EXPECT_EQ(Send(Request(1)), kSuccess);
    EXPECT_EQ(feature->GetResponse(), Reply(1));
    server.informationResult = 0;
    EXPECT_EQ(Send(Request(1)), kFailure);

    EXPECT_EQ(Send(Request(5)), kFailure);
    EXPECT_THAT(Logged(), HasSubstr("DOZ cannot be executed."));
    EXPECT_THAT(replies.TakeAll(), IsEmpty());
    EXPECT_THAT(ReadSkorvaJournal(), ElementsAre("ReportInformation", "ReportInformation"));
}

TEST_F(Usage, AnswersPingsTimeChangesAndUnknownTypesButNoUnreadableRequest) {
    Load(L"Embrik.dll");
    EXPECT_EQ(AskText(Request(4)), Reply(3));
    EXPECT_EQ(AskText(Request(9)), Reply(0));
    EXPECT_EQ(AskText(Request(2)), Reply(2));
    server.timeChangeResult = 0;
    EXPECT_EQ(AskText(Request(2)), Reply(0));
    EXPECT_THAT(Logged(), HasSubstr("Time change event failed."));

    EXPECT_EQ(Send("not JSON"), kFailure);
    EXPECT_EQ(Send(Request(-1)), kFailure);
    EXPECT_THAT(replies.TakeAll(), IsEmpty());
    EXPECT_FALSE(service.Arbiter().IsBusy(kGuid));
}

TEST_F(Usage, LendsTheManagersAndTheArbiterToTheBusinessObject) {
    Load(L"Embrik.dll");
    Send(Request(4));
    EXPECT_EQ(server.holder->GetDIM(), service.GetDIM());
    EXPECT_EQ(server.holder->GetSIM(), service.GetSIM());

    EXPECT_EQ(server.usage->claimCallback(), eFEAT_Err::Success);
    EXPECT_TRUE(service.Arbiter().IsBusy(kGuid));
    EXPECT_EQ(server.usage->busyCallback(false), eFEAT_Err::Success);
    EXPECT_FALSE(service.Arbiter().IsBusy(kGuid));
    service.Arbiter().allowsStart = false;
    EXPECT_EQ(server.usage->claimCallback(), eFEAT_Err::Refused);

    server.usage->claimCallback = [] { return eFEAT_Err::Success; };
    Send(Request(4));
    EXPECT_EQ(server.usage->claimCallback(), eFEAT_Err::Success) << "a callback that is set stays";

    Unload();
    EXPECT_EQ(server.usage, nullptr) << "the business object is released";
}

}  // namespace
}  // namespace ostrivan
