/*
 * Sends requests to the service's UI manager, mostly through the pipe of a running host and at
 * times straight to its handlers, and checks the replies, the events that follow, and what reaches
 * the registry, the log and the simulated computer. A request is answered at once: with a value,
 * with an empty text when it is accepted, or with a refusal that gives a reason. Jobs report their
 * outcome later as events. Several tests move the simulated clock, since the log holds back
 * repeated lines by the minute.
 */
#include <thread>

#include "common/log.h"
#include "common/registry.h"
#include "common/settings.h"
#include "common/text.h"
#include "interfaces/feature/feature.h"
#include "sim/ata/sata_drive.h"
#include "sim/power.h"
#include "sim/services.h"
#include "sim/system_info.h"
#include "tests/service/running_service/running_service.h"

namespace ostrivan {
namespace {

using features::kDashboard;
using Requests = test::RunningService;
using settings::kLongestLocale;

// The whole reply, with its line end, because the tests compare complete texts.
std::string Refusal(const std::string& reason) {
    return R"({"error":")" + reason + "\"}\n";
}

TEST_F(Requests, SettingsAreKeptUnderTheProductsKey) {
    // The name makes both commands and the registry value: Locale gives getLocale_Req,
    // setLocale_Req and the value Locale. 4294967295 is the largest number that 32 bits hold.
    const struct {
        std::string name, initial, changed;
    } cases[] = {{"Locale", "Eng", "Kor"},
                 {"TemperatureUnit", "C", "F"},
                 {"DashHistOn", "off", "on"},
                 {"AppScale", "100", "125"},
                 {"AutoRefresh", "0", "4294967295"}};
    Start();
    for (const auto& [name, initial, changed] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ui.Query("get" + name + "_Req")["value"], initial);
        EXPECT_EQ(ui.Call("set" + name + "_Req", R"({"param":")" + changed + "\"}"), "");
        EXPECT_EQ(ui.Query("get" + name + "_Req")["value"], changed);

        // The settings are in the 32-bit view of the registry, which a 64-bit process reaches only
        // with this flag. Removing the value afterwards lets later tests find the default again.
        const auto key =
            RegistryKey::Open(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Velmora Ostrivan", KEY_ALL_ACCESS | KEY_WOW64_32KEY);
        EXPECT_EQ(key.ReadText(Utf8ToWide(name).c_str()), Utf8ToWide(changed));
        key.Remove(Utf8ToWide(name).c_str());
    }
    // The user interface takes an empty locale for English, and so does the service. Other texts pass unchanged.
    ASSERT_TRUE(WriteSetting(settings::kLocale, ""));
    EXPECT_EQ(ui.Query("getLocale_Req")["value"], "Eng");
    EXPECT_EQ(ui.Call("setLocale_Req", R"({"param":"한국어"})"), "");
    EXPECT_EQ(ReadSetting(settings::kLocale), "한국어");
    EXPECT_EQ(ui.Query("getLocale_Req")["value"], "한국어");
    EXPECT_EQ(ui.Call("setLocale_Req", R"({"param":"\ud83d\ude00 \u00fc","x":[1, {"":2}],"":{}})"), "");
    EXPECT_EQ(ReadSetting(settings::kLocale), "\xF0\x9F\x98\x80 \xC3\xBC");
    // The interface's utility reads the locale into 512 bytes with its terminator; what does not fit is English to
    // both. The lengths are in UTF-8 bytes.
    std::string umlauts;
    // 255 umlauts of two bytes make 510 bytes. One x more gives 511, which fits beside the
    // terminator, and one more umlaut gives 512, which does not. Counted in characters, both texts
    // would be 256 long.
    for (int i = 0; i < 255; ++i) umlauts += "ü";
    const std::pair<std::string, std::string> lengths[] = {{std::string(511, 'x'), std::string(511, 'x')},
                                                           {std::string(512, 'x'), "Eng"},
                                                           {umlauts + "x", umlauts + "x"},
                                                           {umlauts + "ü", "Eng"},
                                                           {std::string(4000, 'x'), "Eng"}};
    for (const auto& [stored, read] : lengths) {
        // Written directly, since the command refuses a locale this long and the reading side
        // would never be reached.
        ASSERT_TRUE(WriteSetting(settings::kLocale, stored));
        EXPECT_EQ(ui.Query("getLocale_Req")["value"], read) << stored.size();
    }
    RemoveSetting(settings::kLocale);

    ui.Call("setUIBlocking");
    EXPECT_EQ(ui.Query("getUIBlocking")["value"], true);
    ui.Call("clearUIBlocking");
    EXPECT_EQ(ui.Query("getUIBlocking")["value"], false);
}

TEST_F(Requests, BadInputIsRefusedChangesNothingAndStaysOutOfTheLog) {
    computer.Add<sim::SataDrive>();
    Start();
    // SECRET stands wherever a careless log line might quote the request. Most rows break the JSON
    // grammar in one place only; in one, the byte C3 opens a character of two bytes that the
    // bracket after it cannot complete. The 60,000 brackets are balanced, and are refused as no
    // request and not as too long, unlike the row with 70,000 characters of padding.
    const std::pair<std::string, std::string> texts[] = {
        {"SECRET", "not a request"},
        {R"(["SECRET"])", "not a request"},
        {R"({"cmd":"refresh","from":"..\\..\\C:\\SECRET"})", "bad client name"},
        {R"({"cmd":"SECRET","from":"OstUI"})", "unknown command"},
        {R"({"cmd":"refresh","from":"OstUI","pad":")" + std::string(70'000, 'x') + "\"}", "too long"},
        {R"({"cmd":"refresh","from":"OstUI"} SECRET)", "not a request"},
        {R"({"cmd":"refresh","from":"OstUI"}{"cmd":"refresh","from":"OstUI"})", "not a request"},
        {R"(/* SECRET */ {"cmd":"refresh","from":"OstUI"})", "not a request"},
        {R"({"cmd":"refresh","cmd":"SECRET","from":"OstUI"})", "not a request"},
        {"{\"cmd\":\"refresh\",\"from\":\"OstUI\",\"x\":\"SECRET\xC3(\"}", "not a request"},
        {std::string(30'000, '[') + std::string(30'000, ']'), "not a request"},
        {"\xEF\xBB\xBF{\"cmd\":\"refresh\",\"from\":\"OstUI\"}", "not a request"},
        {R"({"cmd":"refresh","from":"OstUI","x":-})", "not a request"},
        {R"({"cmd":"refresh","from":"OstUI","x":01})", "not a request"},
        {R"({"cmd":"refresh","from":"OstUI","x":5.})", "not a request"},
        {R"({"cmd":"refresh","from":"OstUI","x":+1})", "not a request"},
        {R"({"cmd":"refresh","from":"OstUI","x":.5})", "not a request"},
        {R"({"cmd":"refresh","from":"OstUI","x":1e})", "not a request"},
        {"{\"cmd\":\"refresh\",\"from\":\"OstUI\",\"x\":\"a\tb\"}", "not a request"},
        {R"({"cmd":"refresh","from":"OstUI","x":"\q"})", "not a request"},
        {R"({"cmd":"refresh","from":".OstUI"})", "bad client name"},
        {R"({"cmd":"refresh","from":"OstUI\u0000SECRET"})", "bad client name"},
    };
    for (const auto& [text, reason] : texts) EXPECT_EQ(test::CallPipe(test::kServicePipe, text), Refusal(reason));
    // A host that reads requests less strictly than ours hands such texts on: the UI manager refuses them itself.
    const auto setLocale = host->Manager().GetRequestHandlers().at("setLocale_Req");
    for (const std::string text : {"\xEF\xBB\xBF{\"param\":\"Kor\"}", R"({"param":"Kor","x":01})",
                                   R"({"param":"Kor","x":-})", R"({"param":"Kor"} {"param":"Kor"})"}) {
        EXPECT_EQ(setLocale(text.c_str()), Refusal("not a request")) << text;
    }
    // A surrogate escape is half of a character, which it makes only with its other half right after it; and a comma
    // separates two members or elements, never ends the list.
    for (const std::string text :
         {R"({"param":"\udc00"})", R"({"param":"K\ud800"})", R"({"param":"\ud800or"})", R"({"param":"\ud800\u0041"})",
          R"({"param":"\ud800\ud800\udc00"})", R"({"param":"\ud800\n\udc00"})", R"({"param":"\ude00\ud83d"})",
          R"({"param":"Kor","":9,})", R"({"param":"Kor","":9, })", "{\"param\":\"Kor\",\"\":9,\n}",
          R"({"":9,"param":"Kor",})", R"({"param":"Kor",})", R"({"param":"Kor","x":[1,]})",
          R"({"param":"Kor","x":[1, ]})", R"({"param":"Kor","x":{"":[],}})", R"({"param":"Kor","x":[,]})"}) {
        EXPECT_EQ(setLocale(text.c_str()), Refusal("not a request")) << text;
    }

    // These are well-formed requests, refused for what they contain. An update that is named
    // correctly but was not offered gets a reason of its own: the list [0] is "not offered", while
    // [1] is already a bad parameter. 4294967296 is one more than 32 bits hold.
    const char* const requests[][3] = {
        {"registerName", R"({"params":{"uiMsgServerName":"a\\b"}})", "bad client name"},
        {"registerFeatCB", R"({"params":{"uiMsgServerName":"a","featMsgCallbacks":[1]}})", "bad parameter"},
        {"featCMD", R"({"params":{"GUID":"x","msg":{"d":"SECRET"}}})", "bad parameter"},
        {"featCMD", R"({"params":{"GUID":"x","msg":"a\u0000SECRET"}})", "bad parameter"},
        {"registerName", R"({"params":{"uiMsgServerName":"Other"}})", "bad client name"},
        {"setLocale_Req", R"({"param":5})", "bad parameter"},
        {"setLocale_Req", R"({"param":""})", "bad parameter"},
        {"setTemperatureUnit_Req", R"({"param":"K"})", "bad parameter"},
        {"setAppScale_Req", R"({"param":"4294967296"})", "bad parameter"},
        {"setAppScale_Req", R"({"param":"12x"})", "bad parameter"},
        {"incrementFeatureUsage", R"({"featID":-1})", "bad parameter"},
        {"incrementFeatureUsage", R"({"featID":13})", "bad parameter"},
        {"incrementFeatureUsage", R"({"featID":2.5})", "bad parameter"},
        {"incrementFeatureUsage", R"({"featID":true})", "bad parameter"},
        {"disableNotice_Req", R"({"id":"unknown"})", "bad parameter"},
        {"doUpdate_FW", R"({"param":[1]})", "bad parameter"},
        {"doUpdate_FW", R"({"param":[0]})", "not offered"},
        {"doUpdate_PSSD", R"({"param":"0"})", "bad parameter"},
        {"doUpdate_Feat", R"({"param":"..\\Pallux"})", "not offered"},
        {"doUpdate_App", "{}", "not offered"},
    };
    for (const auto& [command, members, reason] : requests)
        EXPECT_EQ(ui.Call(command, members), Refusal(reason)) << command << members;
    // A locale that the user interface could not read back.
    EXPECT_EQ(ui.Call("setLocale_Req", R"({"param":")" + std::string(kLongestLocale + 1, 'x') + "\"}"),
              Refusal("bad parameter"));

    // The defaults are still in place, so none of the refused changes was stored even in part.
    EXPECT_EQ(ui.Query("getLocale_Req")["value"], "Eng");
    EXPECT_EQ(ui.Query("getAppScale_Req")["value"], "100");
    EXPECT_THAT(Logged(), testing::Not(testing::HasSubstr("SECRET")));
}

// A client can have its requests refused faster than anything else is logged. The log keeps two files of 1 MiB, so the
// refusals are counted rather than written each, and a flood cannot push out what was logged before it.
TEST_F(Requests, AFloodOfRefusalsLeavesTheLogItsHistory) {
    Start();
    const std::string startUp = Logged();
    ASSERT_NE(startUp.find('\n'), std::string::npos);
    // The oldest line is the first that would be lost if the flood made the log drop its older
    // file, so it serves as the marker.
    const std::string firstLine = startUp.substr(0, startUp.find('\n'));
    // The handler is called without the pipe, which keeps 10,000 refusals quick.
    const auto queryState = host->Manager().GetRequestHandlers().at("queryState");
    constexpr int kFlood = 10'000;
    for (int i = 0; i < kFlood; ++i) ASSERT_EQ(queryState("{"), Refusal("not a request"));
    EXPECT_THAT(Logged(), testing::HasSubstr(firstLine));

    // Each line that is written says how many like it were held back before it.
    computer.clock.Advance(std::chrono::minutes(1));
    EXPECT_EQ(queryState("{"), Refusal("not a request"));
    const std::string_view refusal = "Refused queryState: not a request";
    const std::string_view count = " (and ";
    // Each line counts for itself and for the number in its "(and" part. If the first refusal were
    // written and the other 9,999 held back, the line after the minute would say 9,999, and 1 + 1
    // + 9,999 gives the 10,001 expected. The conversion stops at the first character that is no
    // digit, so the rest of the line does not matter.
    uint64_t refusals = 0, lines = 0;
    for (const std::string& line : Split(Logged(), '\n')) {
        const size_t at = line.find(refusal);
        if (at == std::string::npos) continue;
        ++lines;
        ++refusals;
        if (line.find(count, at) != std::string::npos)
            refusals += std::stoull(line.substr(line.find(count, at) + count.size()));
    }
    EXPECT_EQ(refusals, kFlood + 1u);
    EXPECT_LT(lines, 20u);
}

// The host refuses an envelope before any library sees it, and a client may send those as fast as it likes, from many
// connections at once: each kind of refusal is written once a minute for the client's user.
TEST_F(Requests, AFloodOfEnvelopesThatTheHostRefusesLeavesTheLogItsHistory) {
    Start();
    const std::string startUp = Logged();
    const std::string firstLine = startUp.substr(0, startUp.find('\n'));
    const struct {
        const char* envelope;
        const char* reason;
    } rows[] = {
        {R"({"cmd":"queryState","from":"Wiper",})", "not a request"},
        {R"({"cmd":"queryState","from":"..\\Wiper"})", "bad client name"},
        {R"({"cmd":"featCMD","from":"Wiper","params":[]})", "bad parameter"},
        {R"({"cmd":"noSuchCommand","from":"Wiper"})", "unknown command"},
        {R"({"cmd":"registerName","from":"Wiper","params":{"uiMsgServerName":"Other"}})", "bad client name"},
    };
    // What the host held back of earlier tests' refusals is written now, and not during the floods.
    computer.clock.Advance(std::chrono::minutes(2));
    // One refusal after the wait makes the log write the counts that are still held back.
    EXPECT_EQ(test::CallPipe(test::kServicePipe, "{"), Refusal("not a request"));

    constexpr int kConnections = 8, kEach = 50;
    for (const auto& [envelope, reason] : rows) {
        SCOPED_TRACE(envelope);
        // Counts the lines by their reason alone. Two rows share "bad client name", so each row
        // compares with the count from just before it.
        const auto refusals = [&] {
            const std::string logged = Logged();
            size_t lines = 0;
            const std::string line = "Refused a request: " + std::string(reason);
            for (size_t at = logged.find(line); at != std::string::npos; at = logged.find(line, at + 1)) ++lines;
            return lines;
        };
        const size_t before = refusals();
        // Eight threads add to this at once, so it must be atomic. Each comparison adds 1 when the
        // reply is the expected refusal.
        std::atomic<int> refused = 0;
        std::vector<std::thread> senders;
        for (int i = 0; i < kConnections; ++i) {
            senders.emplace_back([&] {
                for (int j = 0; j < kEach; ++j)
                    refused += test::CallPipe(test::kServicePipe, envelope) == Refusal(reason);
            });
        }
        // The threads use locals of this loop by reference, so all must have ended before the
        // total is read and the round is over.
        for (std::thread& sender : senders) sender.join();
        EXPECT_EQ(refused, kConnections * kEach);
        // At most one and not exactly one: the second row with "bad client name" falls in the same
        // minute as the first, and its line may be held back entirely.
        EXPECT_LE(refusals() - before, 1u) << "lines for " << refused << " refusals";
    }
    EXPECT_THAT(Logged(), testing::HasSubstr(firstLine));
}

// Requests that the service carries out, flat out, add to the log only what their user's budget allows: the start-up
// lines stay, and so do the service's own.
TEST_F(Requests, AFloodOfRequestsThatTheServiceCarriesOutAddsOnlyItsUsersBudgetAMinute) {
    computer.Add<sim::SataDrive>();
    Start();
    const std::string startUp = Logged();
    const std::string firstLine = startUp.substr(0, startUp.find('\n'));
    computer.clock.Advance(std::chrono::minutes(2));  // what earlier tests held back is written now
    LOG_INFO(L"Before the flood");
    // The bytes of the log's files, as written.
    const auto logBytes = [] {
        uint64_t bytes = 0;
        WIN32_FIND_DATAW found;
        const HANDLE search = FindFirstFileW(InModuleFolder(L"Log\\VOSVC_*.log").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return bytes;
        do {
            bytes += (uint64_t{found.nFileSizeHigh} << 32) + found.nFileSizeLow;
        } while (FindNextFileW(search, &found));
        FindClose(search);
        return bytes;
    };
    const uint64_t before = logBytes();
    // Taken from the simulated clock, as the budget is reckoned in the log's minutes and not in
    // the time the test takes.
    const auto start = computer.clock.Ticks();

    constexpr int kFlood = 300;  // some 17 lines each: without a budget, more than the log's two files hold
    for (int i = 0; i < kFlood; ++i) Refresh();
    EXPECT_EQ(ui.Call("setLocale_Req", R"({"param":"Eng"})"), "");

    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(computer.clock.Ticks() - start).count();
    // The user's budget for each minute begun, and its count line; what the service logs of its own accord meanwhile
    // is a few lines.
    constexpr uint64_t kBudget = 32 * 1024, kCountLine = 2 * 1200, kServiceLines = 8 * 1024;
    // A flood within one minute may add 32,768 + 2,400 + 8,192 = 43,360 bytes. The division above
    // drops a minute that has only begun, so one is added back. The difference is unsigned: a log
    // that had shrunk would give a huge number and fail here too.
    EXPECT_LE(logBytes() - before, (minutes + 1) * (kBudget + kCountLine) + kServiceLines) << minutes << " minutes";
    EXPECT_THAT(Logged(), testing::HasSubstr(firstLine));
    // The user's budget may be spent by now, but a line that the service writes for itself does
    // not draw on it.
    LOG_INFO(L"The service's own line after the flood");
    EXPECT_THAT(Logged(), testing::HasSubstr("The service's own line after the flood"));
}

// The host names each client by its origin: one client's flood holds back none of another's lines.
TEST_F(Requests, AClientsFloodOfRefusalsHoldsBackNoneOfAnothersLines) {
    Start();
    // These handlers take the client's origin as a second argument, by which the log keeps the
    // clients' repeats apart.
    const auto queryState = host->Manager().GetRequestHandlersFor().at("queryState");
    constexpr uint32_t kFlooder = 7, kOther = 8;
    const auto count = [&] {
        const std::string log = Logged();
        size_t lines = 0;
        for (size_t at = log.find("Refused queryState: not a request"); at != std::string::npos;
             at = log.find("Refused queryState: not a request", at + 1))
            ++lines;
        return lines;
    };
    const size_t before = count();
    for (int i = 0; i < 1'000; ++i) ASSERT_EQ(queryState("{", kFlooder), Refusal("not a request"));
    // Of the thousand refusals only the first is written; the rest wait as a count.
    EXPECT_EQ(count(), before + 1);
    EXPECT_EQ(queryState("{", kOther), Refusal("not a request"));
    EXPECT_EQ(count(), before + 2);
    // Its own repeats are counted as the flooder's are.
    EXPECT_EQ(queryState("{", kOther), Refusal("not a request"));
    EXPECT_EQ(queryState("{", kFlooder), Refusal("not a request"));
    EXPECT_EQ(count(), before + 2);
}

TEST_F(Requests, AfterAFailedStartUpTheJobsAreRefusedAndTheStateSaysSo) {
    auto& services = computer.Component<sim::Services>();
    services.Install(L"Winmgmt", {});
    // Without the system information the start-up cannot succeed. The WMI service is installed all
    // the same, so that a start of it would be recorded and the check at the end means something.
    sim::SystemInfoOf(computer).available = false;
    ASSERT_FALSE(host.emplace().AwaitStartUp());
    ui.Register();

    EXPECT_EQ(ui.Query("queryState")["state"], "failed");
    // The updates are refused with "failed" here, although nothing is offered, where a running
    // service says "not offered": the failed start-up is looked at first.
    const char* const requests[][2] = {
        {"refresh", "{}"},
        {"removeHistory", "{}"},
        {"doReboot", "{}"},
        {"doShutdown", "{}"},
        {"startWMI", "{}"},
        {"doUpdate_App", "{}"},
        {"doUpdate_FW", R"({"param":[0]})"},
        {"doUpdate_PSSD", R"({"param":"0"})"},
        {"doUpdate_Feat", R"({"param":"Pallux"})"},
    };
    for (const auto& [command, members] : requests) EXPECT_EQ(ui.Call(command, members), Refusal("failed")) << command;
    // Settings do not depend on the start-up and are still answered.
    EXPECT_EQ(ui.Query("getLocale_Req")["value"], "Eng");
    EXPECT_EQ(computer.Component<sim::Power>().restarts, 0);
    EXPECT_EQ(computer.Component<sim::Power>().shutdowns, 0);
    EXPECT_THAT(services.Starts(), testing::IsEmpty());
}

TEST_F(Requests, TheJobsAskedForDuringTheStartUpWaitForItAndAreAnsweredWhenItFails) {
    auto& services = computer.Component<sim::Services>();
    services.Install(L"Winmgmt", {});
    auto& system = sim::SystemInfoOf(computer);
    system.available = false;
    const Event failNow;
    // Holds the start-up open until the test lets it go, so every request below surely arrives
    // while it runs. This must be set before the host is made. The event is a local, and awaiting
    // the start-up below ensures that nothing waits on it any more when the test returns.
    system.whileMaking = [&] { WaitForSingleObject(failNow.get(), INFINITE); };
    host.emplace();
    ui.Register();
    test::UiClient other("Other");
    other.Register();

    const char* const requests[] = {"refresh", "doReboot", "removeHistory", "doShutdown", "startWMI"};
    // The empty reply only says that the job was accepted; how it ended comes as an event after
    // the start-up has failed.
    for (const char* command : requests) EXPECT_EQ(ui.Call(command), "") << command;
    EXPECT_EQ(ui.Query("queryState")["state"], "starting");
    failNow.Set();
    EXPECT_FALSE(host->AwaitStartUp());

    // The events go to every client; the replies that the requests could not have at once, to the one that asked.
    for (test::UiClient* client : {&ui, &other}) {
        EXPECT_EQ(client->NextEvent("refreshDone")["success"], false);
        EXPECT_EQ(client->NextEvent("historyRemoved")["success"], false);
    }
    for (const char* command : {"doReboot", "doShutdown", "startWMI"})
        EXPECT_EQ(WriteJson(ui.NextEvent(command)["reply"]), Refusal("failed")) << command;
    // The other client has taken its two events, so anything still waiting would be a reply meant
    // for the first.
    EXPECT_EQ(other.Waiting(), 0u);
    EXPECT_EQ(computer.Component<sim::Power>().restarts, 0);
    EXPECT_EQ(computer.Component<sim::Power>().shutdowns, 0);
    EXPECT_THAT(services.Starts(), testing::IsEmpty());
}

// A host may serve its pipe before it starts the manager.
TEST_F(Requests, AJobAskedForBeforeTheStartUpBeganRunsOnceItHasSucceeded) {
    // Stands in for the host and notes only whether a successful refresh was reported. Both ways
    // of delivering a message end in OnMessage. The manager may call from a thread of its own, so
    // the flag is guarded by the mutex, and once set it stays set.
    struct Events : IUIHost {
        void OnInitDone(int) override {}
        void OnMessageFor(const char* guid, const char* text, uint32_t) override { OnMessage(guid, text); }
        void OnMessage(const char*, const char* text) override {
            const std::lock_guard lock(mutex);
            refreshed = refreshed || Contains(text, R"("cmd":"refreshDone","success":true)");
        }
        void OnReply(const char*, const char*, const char*) override {}
        void OnReplyFor(const char*, const char*, uint32_t) override {}
        std::mutex mutex;
        bool refreshed = false;
    } events;
    const Library library(kUiManagerLibrary);
    // Declared after the events and the library, so the manager goes first, while its code is
    // still loaded and its callbacks still exist.
    const Owned<IUIManager> manager(library.Find<decltype(CreateNew_UI_Manager)>("CreateNew_UI_Manager")());
    manager->SetCallbacks(&events);
    // The callbacks are in place by now, but Initialize has not run. The request must be accepted
    // and kept, not refused.
    EXPECT_EQ(manager->GetRequestHandlers().at("refresh")("{}"), "");
    manager->Initialize(0);
    EXPECT_TRUE(test::Eventually([&] {
        const std::lock_guard lock(events.mutex);
        return events.refreshed;
    }));
}

TEST_F(Requests, AReplyTooLongForTheBridgeGoesToTheClientsOwnPipe) {
    for (int i = 0; i < 30; ++i) computer.Add<sim::SataDrive>();
    Start();
    // Thirty drives make the policy too long for a direct reply, so that says only that the answer
    // was pushed. The full text follows as an event that bears the command's name.
    EXPECT_EQ(ui.Query("givePolicy")["pushed"], true);
    EXPECT_EQ(ui.NextEvent("givePolicy")["reply"]["drives"].size(), 30u);
}

TEST_F(Requests, TheHistoryIsRemovedOnlyOnceTheDashboardHasLetGoOfIt) {
    Start();
    // The dashboard stands for whatever holds the database open. Subscribing lets the test see the
    // messages that the service sends to it.
    Ask(kDashboard, "subscribe");
    const std::wstring database = GetDataFolder() + L"\\Hist.dat";
    test::PutFile(database, "rows");
    ui.Call("setDashHistOn_Req", R"({"param":"on"})");
    EXPECT_EQ(ui.Next(kDashboard.guid), R"({"HOME_CMD_TYPE":12,"PERF_MON_ENABLE":true})");

    ui.Call("removeHistory");
    EXPECT_EQ(ui.Next(kDashboard.guid), R"({"HOME_CMD_TYPE":12,"PERF_MON_ENABLE":false})");
    // The service has told the dashboard to stop but has no answer yet, so the file must still be
    // there. It goes only after PerfMonStopped, which the test has the dashboard send next.
    EXPECT_TRUE(PathExists(database));
    ui.Push(kDashboard.guid, Format(R"(send {"cmd":"PerfMonStopped","to":"%s"})", kServiceSenderId));
    EXPECT_EQ(ui.NextEvent("historyRemoved")["success"], true);
    EXPECT_FALSE(PathExists(database));
    // The setting is still on, so recording is switched on again after the removal.
    EXPECT_EQ(ui.Next(kDashboard.guid), R"({"HOME_CMD_TYPE":12,"PERF_MON_ENABLE":true})");
    RemoveSetting(settings::kDashHistOn);
}

TEST_F(Requests, ReachTheComputersPowerAndItsServices) {
    auto& services = computer.Component<sim::Services>();
    services.Install(L"Winmgmt", {});
    Start();
    for (const char* command : {"doReboot", "doShutdown", "doShutdown", "startWMI"}) EXPECT_EQ(ui.Call(command), "");
    // The refresh is a job like those before it and is waited for, so they have run when the
    // counts are read.
    Refresh();
    EXPECT_EQ(computer.Component<sim::Power>().restarts, 1);
    EXPECT_EQ(computer.Component<sim::Power>().shutdowns, 2);
    // The service was installed as Winmgmt and is started as winmgmt, which Windows takes for the
    // same name, since service names ignore case.
    EXPECT_THAT(services.Starts(), testing::ElementsAre(L"winmgmt"));
}

}  // namespace
}  // namespace ostrivan
