// The requests to the update server, and what callers learn from its replies.
#include "tests/service/version/version_fixture.h"

namespace ostrivan::test {
namespace {

using namespace std::chrono_literals;
using Texts = std::vector<std::string>;

constexpr char kSecondReply[] = R"({
    "COMMON": [{"FUNCNAME": "INSTALLER", "VER": "6.0.0", "NOTICE": "new", "BALLOON": "true"},
               {"FUNCNAME": "Alpha", "ORINAME": "alpha", "VER": "1.10.0", "NOTICE": "caf\u00e9", "ONLYBL": false},
               {"FUNCNAME": "Jorv", "VER": "2.0.0"}],
    "COMPNOTICE": [{"ITEM": "OS", "CHECK": "c", "FEEDBACK": "f", "LEVEL": 2}, {"ITEM": 7, "LEVEL": -1}],
    "SSDLIST": [{"MODELNAME": "M1", "FW": "F1", "SN": "S1", "LATESTFW": "F2", "VELMORA": true, "GENUINE": 3,
                 "TEMP": {"WARNTEMP": 70, "CRITICALTEMP": 85}, "PB": {"SR": 1, "SW": 2, "RR": 3, "RW": 4},
                 "BMPROFILE": {"SRCHUNKSIZE": 5, "SRQUEUEDEPTH": 6, "SRTHREADCOUNT": 7, "SWCHUNKSIZE": 8,
                               "SWQUEUEDEPTH": 9, "SWTHREADCOUNT": 10, "RRCHUNKSIZE": 11, "RRQUEUEDEPTH": 12,
                               "RRTHREADCOUNT": 13, "RWCHUNKSIZE": 14, "RWQUEUEDEPTH": 15, "RWTHREADCOUNT": 16,
                               "MEASURECOUNT": 17, "SANDBOXSIZE": 18},
                 "SSDFUNCLIST": [{"FUNCNAME": "Jorv", "VER": "2.0.0", "BALLOON": "true"}],
                 "EXCEPTFUNCLIST": [{"FUNCNAME": "Beta", "ORINAME": "beta"}],
                 "SSDCOMPNOTICE": [{"ITEM": "i", "CHECK": "k", "FEEDBACK": "b", "LEVEL": 5}]},
                {"MODELNAME": "M2", "SN": "S2"}]})";

Texts Take(char** array, int count) {
    Texts texts(array, array + count);
    for (char* text : std::span(array, count)) delete[] text;
    delete[] array;
    return texts;
}

// The rated performance, the benchmark settings and the two temperature limits.
std::vector<int32_t*> FiguresOf(SSDUpdateInfo& d) {
    return {&d.sr,
            &d.sw,
            &d.rr,
            &d.rw,
            &d.srChunkSize,
            &d.srQueueDepth,
            &d.srThreadCount,
            &d.swChunkSize,
            &d.swQueueDepth,
            &d.swThreadCount,
            &d.rrChunkSize,
            &d.rrQueueDepth,
            &d.rrThreadCount,
            &d.rwChunkSize,
            &d.rwQueueDepth,
            &d.rwThreadCount,
            &d.measureCount,
            &d.sandboxSize,
            &d.warnTemp,
            &d.criticalTemp};
}

std::vector<int32_t> Figures(SSDUpdateInfo d) {
    std::vector<int32_t> figures;
    for (const int32_t* figure : FiguresOf(d)) figures.push_back(*figure);
    return figures;
}

class Dialogue : public VersionTest {
protected:
    std::pair<int, int> ErrorFlags() const {
        char kind1 = -1, kind2 = -1;
        manager->GetServerErrorFlags(&kind1, &kind2);
        return {kind1, kind2};
    }

    SSDUpdateInfo Drive(const char* serialNumber) const {
        SSDUpdateInfo info{.genuine = -1};
        manager->GetSSDUpdateInfo(serialNumber, &info);
        return info;
    }
};

TEST_F(Dialogue, FirstExchangeSendsVersionAndLanguageAndBringsTheNotices) {
    EXPECT_EQ(manager->ParseJsonR1(), kFailure);
    server.Reply("T1", R"({"NOTICELIST": [{"CONTNT": "one"}, {"CONTNT": ""}]})");
    manager->SetLanguage("en-us");
    manager->SetOstrivanVersionLocal();
    EXPECT_EQ(manager->SetCommOption(7), 7);
    manager->SendT1();

    EXPECT_THAT(server.RequestTexts(),
                ElementsAre("{\"LANGUAGE\":\"EN-US\",\"MSG\":\"T1\",\"OSTVER\":\"5.0.0.45\"}\n"));
    EXPECT_EQ(*manager->GetCommText1(), "https://updates7.velmora.example");
    EXPECT_EQ(*manager->GetCommText2(), "");
    ASSERT_EQ(manager->ParseJsonR1(), kSuccess);
    Owned<INoticeList> notices;
    manager->GetNoticeList(Out(notices));
    char* text = nullptr;
    EXPECT_EQ(notices->GetCount(), 2);
    EXPECT_TRUE(notices->GetNotice(&text, 0));
    EXPECT_FALSE(notices->GetNotice(&text, 2));
    EXPECT_STREQ(text, "one");
    EXPECT_TRUE(notices->GetNotice(&text, 1));
    EXPECT_EQ(text, nullptr);

    for (const char* malformed : {"{}", "[1]", "{\"NOTICELIST\":[\"text\"]}", "{\"LANGOBJ\":", "5"}) {
        server.Reply("T1", malformed);
        manager->SendT1();
        EXPECT_EQ(manager->ParseJsonR1(), kFailure) << malformed;
    }
}

TEST_F(Dialogue, SecondRequestDescribesTheComputerAndItsDrives) {
    manager->AddT2SSDInfo("M", 500107862016, "S1", "a", "b", "F1", "V", "D", "R", "01", 3, "B", "A");
    manager->SetT2SystemInfo("os", "10.0", "x64", "chip", "8GB", "en", "1.0.0", 2);
    manager->SendT2AndParseData();
    std::string osVersion;
    manager->GetOSVersion(&osVersion);
    EXPECT_EQ(osVersion, "10.0");
    EXPECT_EQ(manager->GetDriverInfo("S1"), "a b");
    EXPECT_EQ(manager->GetDriverInfo("s1"), "");
    manager->ClearT2Data();
    manager->SendT2AndParseData();

    EXPECT_THAT(
        server.RequestTexts(),
        ElementsAre(R"({"MSG":"T2","SSDLIST":[{"BBFW":"B","CAPACITY":500,"DID":"D","DID_REV":"D_01","DRIVER":"a b",)"
                    R"("FW":"F1","INTFTYPE":3,"MODEL":"M","RB":"R","SAREA":"A","SN":"S1","VID":"V"}],"SYSTEM":{)"
                    R"("CHIPSET":"chip","DRAM":"8GB","LANGUAGE":"en","OS":"os","OSARCHI":"x64","OSTVER":"1.0.0",)"
                    R"("OSVER":"10.0","PCTYPE":2}})"
                    "\n",
                    R"({"MSG":"T2","SYSTEM":{"CHIPSET":"","DRAM":"","LANGUAGE":"","OS":"","OSARCHI":"","OSTVER":"",)"
                    R"("OSVER":"","PCTYPE":0}})"
                    "\n"));
}

TEST_F(Dialogue, SecondReplyIsSetAgainstTheInstalledModules) {
    PutFile(modules / L"Alpha.dll", SignedModule({1, 9, 3, 4}));
    PutFile(modules / L"Jorvath.dll", SignedModule({1, 0, 0}));
    Refresh(kSecondReply);

    EXPECT_TRUE(manager->IsNewOstrivanAvailable());
    EXPECT_TRUE(manager->GetInstallerBalloon());
    EXPECT_STREQ(manager->GetInstallerNotice(), "new");
    const auto offers = Offers();
    ASSERT_EQ(offers.size(), 2u);
    EXPECT_EQ(std::tie(offers[0].oriName, offers[0].localVersion, offers[0].updateAvailable, offers[0].notice),
              std::tuple("alpha", "1.9.3", true, L"caf\u00e9"));
    EXPECT_EQ(offers[1].localVersion, "") << "the caching library stands for no common function";

    const SSDUpdateInfo drive = Drive("S1");
    EXPECT_THAT(Figures(drive), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 70, 85));
    EXPECT_EQ(std::tie(drive.genuine, drive.makerDrive, drive.latestFirmware), std::tuple(3, true, "F2"));
    EXPECT_TRUE(drive.functions.at(0).balloon && drive.functions.at(0).updateAvailable);
    EXPECT_EQ(drive.exceptFunctions.at(0).oriName, "beta");
    EXPECT_EQ(Drive("S3").genuine, -1);

    EXPECT_EQ(manager->GetSSDWarningTemperature(0), 70u);
    EXPECT_EQ(manager->GetSSDCriticalTemperature(0), 85u);
    EXPECT_STREQ(manager->GetSSDModel(1), "M2");
    EXPECT_STREQ(manager->GetSSDSerial(2), "");
    EXPECT_EQ(manager->GetSSDNoticeCount(2), 0);

    PutFile(modules / L"Alpha.dll", SignedModule({1, 10, 0}));
    Refresh(kSecondReply);
    EXPECT_FALSE(Offers()[0].updateAvailable) << "the list from before the refresh is gone";
}

TEST_F(Dialogue, TheLibraryHoldsTheNamesOfTheModelAndLatestFirmwareOnlyEnciphered) {
    Refresh(R"({"SSDLIST": [{"MODELNAME": "M1", "SN": "S1", "LATESTFW": "F2"}]})");
    EXPECT_STREQ(manager->GetSSDModel(0), "M1");
    SSDUpdateInfo drive;
    manager->GetSSDUpdateInfo("S1", &drive);
    EXPECT_EQ(drive.latestFirmware, "F2");

    const Bytes library = ReadWholeFile(modules / L"Carvex.dll").value();
    const std::string_view bytes(reinterpret_cast<const char*>(library.data()), library.size());
    for (const std::string_view name : {"MODELNAME", "LATESTFW"}) {
        std::string wide;
        for (const char c : name) wide += {c, '\0'};
        EXPECT_EQ(bytes.find(name), bytes.npos) << name;
        EXPECT_EQ(bytes.find(wide), bytes.npos) << name;
    }
}

TEST_F(Dialogue, KeepsTheCallersProfileAndLimitsWhereTheDriveHasNone) {
    Refresh(R"({"SSDLIST": [{"SN": "S1"}, {"SN": "S2", "TEMP": {"WARNTEMP": 60}},
                            {"SN": "S3", "PB": {"SR": 1, "SW": 2, "RR": 3, "RW": 4}},
                            {"SN": "S4", "BMPROFILE": {"SRCHUNKSIZE": 5}}]})");
    const auto figuresOf = [&](const char* serialNumber) {
        SSDUpdateInfo info;
        for (int32_t* figure : FiguresOf(info)) *figure = -7;
        EXPECT_EQ(manager->GetSSDUpdateInfo(serialNumber, &info), kSuccess);
        return Figures(info);
    };
    const std::vector<int32_t> untouched(20, -7);
    EXPECT_EQ(figuresOf("S1"), untouched);

    std::vector<int32_t> limits = untouched;
    limits[18] = 60;
    limits[19] = 0;
    EXPECT_EQ(figuresOf("S2"), limits);

    std::vector<int32_t> rated = untouched;
    std::ranges::copy(std::vector{1, 2, 3, 4}, rated.begin());
    EXPECT_EQ(figuresOf("S3"), rated);

    std::vector<int32_t> settings = untouched;
    std::fill(settings.begin() + 4, settings.begin() + 18, 0);
    settings[4] = 5;
    EXPECT_EQ(figuresOf("S4"), settings);
}

TEST_F(Dialogue, HandsOutTheCompatibilityNoticesAsArrays) {
    Refresh(kSecondReply);
    ASSERT_EQ(manager->GetSystemNoticeCount(), 2);
    ASSERT_EQ(manager->GetSSDCount(), 2);
    ASSERT_EQ(manager->GetSSDNoticeCount(0), 1);

    const std::tuple<void (IVM::*)(char***), Texts, void (IVM::*)(char****), Texts> columns[] = {
        {&IVM::GetSystemNoticeItems, {"OS", "7"}, &IVM::GetSSDNoticeItems, {"i"}},
        {&IVM::GetSystemNoticeChecks, {"c", ""}, &IVM::GetSSDNoticeChecks, {"k"}},
        {&IVM::GetSystemNoticeFeedbacks, {"f", ""}, &IVM::GetSSDNoticeFeedbacks, {"b"}}};
    for (const auto& [ofSystem, systemTexts, ofDrives, driveTexts] : columns) {
        char** system = nullptr;
        char*** drives = nullptr;
        (*manager.*ofSystem)(&system);
        (*manager.*ofDrives)(&drives);
        EXPECT_EQ(Take(system, 2), systemTexts);
        EXPECT_EQ(Take(drives[0], 1), driveTexts);
        EXPECT_NE(drives[1], nullptr);
        Take(drives[1], 0);
        delete[] drives;
    }

    int* system = nullptr;
    int** drives = nullptr;
    manager->GetSystemNoticeLevels(&system);
    manager->GetSSDNoticeLevels(&drives);
    EXPECT_EQ(std::tie(system[0], system[1], drives[0][0]), std::tuple(2, -1, 5));
    for (int* levels : {system, drives[0], drives[1]}) delete[] levels;
    delete[] drives;
}

TEST_F(Dialogue, ListsOnlyVersionedLibrariesByTheirExactNames) {
    for (const wchar_t* name : {L"One.dll", L"Two.DLL", L"Three.dll.bak", L"VELMORA_SSD.dll"}) {
        PutFile(modules / name, SignedModule({1, 2, 3, 4}));
    }
    PutFile(modules / L"Four.dll", "no version");
    Refresh(R"({"COMMON": [{"FUNCNAME": "One"}, {"FUNCNAME": "Two"}, {"FUNCNAME": "Three.dll"},
                           {"FUNCNAME": "Four"}, {"FUNCNAME": "VELMORA"}]})");
    Texts versions;
    for (const auto& offer : Offers()) versions.push_back(offer.localVersion);
    EXPECT_THAT(versions, ElementsAre("1.2.3", "", "1.2.3", "", ""));
    EXPECT_THAT(Logged(), HasSubstr("Fail to get file version_1"));
}

TEST_F(Dialogue, ComparesVersionsByTheirNumbers) {
    PutFile(modules / L"VelmoraOstrivanSVC.exe", SignedModule({1, 10, 2, 9}));
    const std::pair<std::string, bool> cases[] = {
        {"1.10.2", false},  {"1.9.9", false},  {"1.010.2", false},
        {"1.10", false},    {"", false},       {"1.10.10", true},
        {"1.10.2.0", true}, {"1.10.2b", true}, {"1.99999999999999999999", true}};
    for (const auto& [offered, isNewer] : cases) {
        Refresh(R"({"COMMON": [{"FUNCNAME": "INSTALLER", "VER": ")" + offered + "\"}]}");
        EXPECT_EQ(manager->IsNewOstrivanAvailable(), isNewer) << offered;
    }
}

TEST_F(Dialogue, FallsBackOnThePartOfTheSecondReplyThatIsCached) {
    Refresh(kSecondReply);
    Restart();
    server.Script("T2", {{.errorKind = 2}});
    manager->SendT2AndParseData();

    EXPECT_EQ(ErrorFlags(), std::pair(0, 1));
    EXPECT_EQ(manager->ParseJsonR2(), kReplyFromCache);
    EXPECT_EQ(Offers().size(), 2u);
    EXPECT_STREQ(manager->GetSSDModel(0), "M1");
    EXPECT_EQ(manager->GetSSDNoticeCount(0), 1);
    EXPECT_THAT(Figures(Drive("S1")), ElementsAre(1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(manager->GetSystemNoticeCount(), 0);
    EXPECT_STREQ(manager->GetInstallerVersion(), "");

    for (const char* malformed : {"{", "{}", "[1]", R"({"SSDLIST": [{"TEMP": {"WARNTEMP": -1}}]})",
                                  R"({"COMMON": [{"FUNCNAME": "Alpha", "ONLYBL": "yes"}]})"}) {
        Refresh(malformed);
        EXPECT_EQ(ErrorFlags(), std::pair(0, 0));
        EXPECT_EQ(manager->ParseJsonR2(), kReplyFromCache) << malformed;
        EXPECT_EQ(manager->GetSSDCount(), 2);
    }

    const std::wstring cache = modules / L"Config\\OCG";
    PutFile(cache, ByteView(ContentOf(cache)).Sub(0, 31));
    EXPECT_EQ(manager->ParseJsonR2(), kNoReply);
    EXPECT_FALSE(PathExists(cache));
}

TEST_F(Dialogue, ReportsEachModuleThatIsWantedAtOnceButHasNoAddress) {
    for (const wchar_t* name : {L"Old.dll", L"TARVO.dll"}) PutFile(modules / name, SignedModule({1, 0, 0}));
    PutFile(modules / L"Current.dll", SignedModule({2, 0, 0}));
    manager->SetOstrivanVersionLocal();
    manager->SetT1Data();
    Refresh(R"({"SSDLIST": [{"SN": "gone"}]})");
    std::string functions;
    for (const std::string name : {"Old", "Current", "New", "TARVO", "FWUP"}) {
        functions += R"({"ONLYBL": true, "VER": "2.0.0", "FUNCNAME": ")" + name + "\"},";
    }
    functions.pop_back();
    Refresh(R"({"SSDLIST": [{"SN": "S1", "FW": "F1"}], "COMMON": [)" + functions + "]}");

    EXPECT_THAT(server.Results(), ElementsAre(204, 104));
    EXPECT_EQ(server.RequestTexts().back(),
              R"({"FWVER":"F1","MODULENAME":"New","MSG":"T3","OSTVER":"5.0.0.45","RESULT":104,"SN":"S1",)"
              R"("TARGETVER":"2.0.0"})"
              "\n");
    EXPECT_TRUE(Offers()[3].updateAvailable);
}

TEST_F(Dialogue, TakesTheLastResultAsASignedByte) {
    manager->SetLastDownloadResult(0x1FF);
    const UpdateResultInfo result{.moduleName = L"\u00e9", .kind = 5, .code = manager->GetLastDownloadResult()};
    manager->SetT3ResultObject(&result);
    EXPECT_TRUE(manager->SendT3());
    EXPECT_THAT(server.Results(), ElementsAre(499));
    EXPECT_EQ(server.Requests("T3")[0]["MODULENAME"], "\xC3\xA9");
}

TEST_F(Dialogue, QueriesAgainUntilAReplyArrives) {
    const UpdateRequestInfo request{"1", "2", "3", "4", "5", "6", "7", "8"};
    UpdateResponseInfo answer;
    EXPECT_FALSE(manager->QueryUpdateInfo(&request, &answer));
    EXPECT_EQ(server.RequestTexts().size(), 5u);
    EXPECT_EQ(computer.clock.Paused(), 2500ms);
    EXPECT_EQ(server.RequestTexts()[0],
              R"({"MSG":"U1","UPDATEREQ":[{"CURRENTVER":"6","FUNCNAME":"2","FW":"5","LATESTVER":"7","MODEL":"4",)"
              R"("ORINAME":"3","OSTVER":"1","SN":"8"}]})"
              "\n");

    const std::string reply = R"({"MSG": "V1", "UPDATERES": [{"AVAIL": true, "FUNCNAME": "f", "ORINAME": "o",
        "URL": "u", "HASH": "h", "KEY": "k", "CURRENTVER": "c", "LATESTVER": "l", "SN": "s"}]})";
    server.Script("U1", {{false, reply}, {true}, {true, reply}});
    EXPECT_TRUE(manager->QueryUpdateInfo(&request, &answer));
    EXPECT_EQ(computer.clock.Paused(), 3500ms);
    EXPECT_EQ(answer.avail, 1);
    EXPECT_EQ(answer.funcName + answer.oriName + answer.url + answer.hash + answer.keyText + answer.currentVersion +
                  answer.latestVersion + answer.serialNumber,
              "fouhkcls");
}

TEST_F(Dialogue, TakesNothingFromAQueryReplyWithoutExactlyOneSoundEntry) {
    const UpdateRequestInfo request;
    size_t sends = 0;
    for (const char* reply : {R"({"MSG":"V1","UPDATERES":[{},{}]})", R"({"MSG":"V1","UPDATERES":[{"AVAIL":"1"}]})",
                              R"({"MSG":"V1","UPDATERES":{"a":{}}})", R"({"MSG":"v1","UPDATERES":[{}]})",
                              R"({"MSG":"V1"})", "[]", "<html>"}) {
        server.Reply("U1", reply);
        UpdateResponseInfo answer{.url = "untouched"};
        EXPECT_FALSE(manager->QueryUpdateInfo(&request, &answer)) << reply;
        EXPECT_EQ(answer.url, "untouched");
        EXPECT_EQ(server.RequestTexts().size(), ++sends);
    }
}

TEST_F(Dialogue, WithoutATransportEverySendFails) {
    Refresh(kSecondReply);
    server.RemoveTransport();
    Restart();
    const UpdateRequestInfo request;
    UpdateResponseInfo answer;
    manager->SetCommOption(1);
    manager->SendT1();
    manager->SendT2AndParseData();
    EXPECT_FALSE(manager->SendT3());
    EXPECT_FALSE(manager->QueryUpdateInfo(&request, &answer));
    EXPECT_EQ(manager->GetSSDCount(), 2);
    EXPECT_EQ(*manager->GetCommText1(), "");
}

}  // namespace
}  // namespace ostrivan::test
