// What the version manager keeps between runs: the authenticated drives, and the results that are still pending.
#include "common/config_key.h"
#include "tests/service/version/version_fixture.h"

namespace ostrivan::test {
namespace {

using StoredFiles = VersionTest;

TEST_F(StoredFiles, CachesTheSecondReplyAsCompactSortedJson) {
    const auto expectCache = [&](const std::string& text) {
        EXPECT_EQ(ContentOf(modules / L"Config\\OCG"), Encrypted(BytesOf(text + "\n"), ConfigFileKey()));
    };
    Refresh(R"({"COMMON": [{"FUNCNAME": "INSTALLER"}]})");
    expectCache(R"({"COMMON":[],"SSDLIST":[]})");

    Refresh(R"({"COMMON": [{"FUNCNAME": "a\"b", "ORINAME": "c\\d", "VER": "1\u00002", "NOTICE": "caf\u00e9"},
                           {"FUNCNAME": "FWUP", "ONLYBL": true, "NOTICE": "one\ntwo"}],
                "SSDLIST": [{"MODELNAME": "M", "FW": "F", "SN": "S", "LATESTFW": "L", "VELMORA": true, "GENUINE": -3,
                             "PB": {"SR": 1, "SW": 2, "RR": 3, "RW": 4}, "SSDFUNCLIST": [{"BALLOON": "true"}],
                             "SSDCOMPNOTICE": [{"ITEM": "i", "CHECK": "c", "LANGUAGE": "l", "FEEDBACK": "f",
                                                "LEVEL": 5}]}]})");
    expectCache(
        R"({"COMMON":[{"FUNCNAME":"a\"b","NOTICE":"caf\u00e9","ONLYBL":false,"ORINAME":"c\\d",)"
        R"("VER":"1\u00002"},{"FUNCNAME":"FWUP","NOTICE":"one\ntwo","ONLYBL":true,"ORINAME":"","VER":""}],)"
        R"("SSDLIST":[{"FW":"F","GENUINE":-3,"MODELNAME":"M","PB":[{"RR":3,"RW":4,"SR":1,"SW":2}],"SN":"S",)"
        R"("SSDCOMPNOTICE":[{"CHECK":"c","FEEDBACK":"f","ITEM":"i","LANGUAGE":"l","LEVEL":5}],)"
        R"("SSDFUNCLIST":[{"FUNCNAME":"","NOTICE":"","ONLYBL":false,"ORINAME":"","VER":""}],"VELMORA":true}]})");
}

TEST_F(StoredFiles, KnowsAnAuthenticatedDriveOnlyByItsWholeSerialAndFirmware) {
    const std::wstring file = modules / L"Config\\OSACG";
    manager->SetAuthenticationInfo("S0", "F0");
    EXPECT_THAT(Logged(), HasSubstr("Fail to set ssd info_2")) << "the folder is not created";
    CreateFolder(modules / L"Config");
    manager->SetAuthenticationInfo("S1", "F1");
    manager->SetAuthenticationInfo("S2", "F2");

    EXPECT_EQ(ContentOf(file), Encrypted(BytesOf("S1 F1 S2 F2"), ConfigFileKey()));
    EXPECT_TRUE(manager->CheckAuthenticationFromConfigFile("S1", "F1"));
    EXPECT_TRUE(manager->CheckAuthenticationFromConfigFile("S2", "F2"));
    EXPECT_FALSE(manager->CheckAuthenticationFromConfigFile("S1", "F9"));
    EXPECT_FALSE(manager->CheckAuthenticationFromConfigFile("1", "F1"));
    EXPECT_FALSE(manager->CheckAuthenticationFromConfigFile("S2", "F"));
}

TEST_F(StoredFiles, SaysOnceThatTheRecordOfDrivesIsMissingUntilItIsThereAgain) {
    const std::wstring file = modules / L"Config\\OSACG";
    const auto timesSaid = [&] {
        const std::string log = Logged();
        const std::string line = "The path is not exist, path: " + WideToUtf8(file);
        size_t times = 0;
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++times;
        return times;
    };
    for (const char* serial : {"S1", "S2", "S3"})
        EXPECT_FALSE(manager->CheckAuthenticationFromConfigFile(serial, "F1"));
    EXPECT_EQ(timesSaid(), 1);

    CreateFolder(modules / L"Config");
    manager->SetAuthenticationInfo("S1", "F1");
    EXPECT_TRUE(manager->CheckAuthenticationFromConfigFile("S1", "F1"));
    RemoveFile(file);
    EXPECT_FALSE(manager->CheckAuthenticationFromConfigFile("S1", "F1"));
    EXPECT_FALSE(manager->CheckAuthenticationFromConfigFile("S2", "F1"));
    EXPECT_EQ(timesSaid(), 2) << "lost again, the record is missed again";
}

TEST_F(StoredFiles, DropsARecordOfDrivesThatItCannotDecryptButNotABusyOne) {
    const std::wstring file = modules / L"Config\\OSACG";
    const Bytes foreign = Encrypted(BytesOf("S1 F1"), RandomBytes(32));
    PutFile(file, foreign);
    {
        const Handle busy = Lock(file);
        EXPECT_FALSE(manager->CheckAuthenticationFromConfigFile("S1", "F1"));
        manager->SetAuthenticationInfo("S2", "F2");
    }
    EXPECT_EQ(ContentOf(file), foreign);
    EXPECT_FALSE(manager->CheckAuthenticationFromConfigFile("S1", "F1"));
    EXPECT_FALSE(PathExists(file));

    PutFile(file, foreign);
    manager->SetAuthenticationInfo("S2", "F2");
    EXPECT_EQ(ContentOf(file), Encrypted(BytesOf("S2 F2"), ConfigFileKey()));
}

TEST_F(StoredFiles, ReportsAFirmwareUpdateOnceTheDrivesCounterHasGrown) {
    manager->CreateFWUpdateT3File("S1", "F2", 10);
    EXPECT_EQ(ReadTextFile(InData(L"FW\\Config")), "[{\"POC\":10,\"SN\":\"S1\",\"TARGETVER\":\"F2\"}]\n");
    manager->CreateFWUpdateT3File("S2", "F5", 3'000'000'000);

    manager->CheckFWUpdateT3File("S1", "F2", 10);
    manager->CheckFWUpdateT3File("S2", "F5", 11);
    EXPECT_THAT(server.Results(), IsEmpty());
    manager->CheckFWUpdateT3File("S1", "F2", 11);
    manager->CheckFWUpdateT3File("S1", "F1", 11);
    EXPECT_THAT(server.Results(), ElementsAre(300, 327));
    EXPECT_EQ(server.RequestTexts().back(),
              R"({"FWVER":"F1","MODULENAME":"FWUP","MSG":"T3","OSTVER":"","RESULT":327,"SN":"S1","TARGETVER":"F2"})"
              "\n");
    manager->DeleteFWUpdateT3File();
    EXPECT_FALSE(PathExists(InData(L"FW")));
}

TEST_F(StoredFiles, FollowsTheCachingFeaturesInstallationUntilItsReportIsDelivered) {
    manager->CheckTARVOT3File("S1", "2.0", 0);
    manager->CheckTARVOT3File("other", "9.9", 2);
    manager->CheckTARVOT3File("other", "9.9", 1);
    EXPECT_EQ(ReadTextFile(InData(L"TARVO\\Config")), "{\"SN\":\"S1\",\"TARGETVER\":\"2.0\",\"TARVOSTATE\":1}\n");

    server.Script("T3", {{.delivered = false}, {.delivered = true}});
    for (int notification = 0; notification < 3; ++notification) manager->CheckTARVOT3File("", "", 2);
    EXPECT_FALSE(PathExists(InData(L"TARVO")));
    manager->CheckTARVOT3File("S1", "2.0", 0);
    manager->CheckTARVOT3File("", "", 3);
    EXPECT_THAT(server.Results(), ElementsAre(502, 502, 503));
    EXPECT_EQ(server.Requests("T3")[0]["SN"], "S1");
}

TEST_F(StoredFiles, LeavesAPendingRecordOfTheWrongShapeAlone) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"[", "{", "Fail to parsing 3rd data_1"},
        {"[]", "7", "Fail to parsing 3rd data_2"},
        {R"({"SN":"S1"})", "[1]", "Unexpected JSON exception"}};
    for (const auto& [firmware, caching, complaint] : cases) {
        const LogTail log;
        PutFile(InData(L"FW\\Config"), firmware);
        PutFile(InData(L"TARVO\\Config"), caching);
        manager->CreateFWUpdateT3File("S1", "F2", 1);
        manager->CheckFWUpdateT3File("S1", "F2", 2);
        manager->CheckTARVOT3File("S1", "2.0", 1);
        EXPECT_EQ(ReadTextFile(InData(L"FW\\Config")), firmware);
        EXPECT_EQ(ReadTextFile(InData(L"TARVO\\Config")), caching);
        EXPECT_THAT(log.Text(), HasSubstr(complaint));
    }
    EXPECT_THAT(server.Results(), IsEmpty());
}

}  // namespace
}  // namespace ostrivan::test
