#include "common/files.h"
#include "common/folders.h"
#include "common/owned.h"
#include "sim/shell.h"
#include "sim/wow64.h"
#include "tests/caching/caching_fixture.h"

namespace ostrivan::test {
namespace {

using testing::HasSubstr, testing::Not;

TEST_F(Caching, CleanUpRemovesEveryTraceAndNothingElse) {
    Install();
    filters.upper = {L"a\0velmoratarvodiskfltr\0b\0VelmoraTarvoDiskFltr\0\0"s};
    const std::pair<std::wstring, const wchar_t*> installerLists[] = {{kInstallerKey, L"ProductName"},
                                                                      {kUninstallKey, L"DisplayName"}};
    for (const auto& [list, value] : installerLists) {
        Key(list + L"\\T1").WriteText(value, L"TARVO Mode");
        Key(list + L"\\T2").WriteText(value, L"TARVO Mode");
        Key(list + L"\\T2\\Sources");
        Key(list + L"\\T3").WriteText(value, L"tarvo mode");
    }
    Key(kVolatileKey);
    PutFile(L"D:\\X\\sibling.txt", "mine");
    const Handle exitRequest(CreateEventW(nullptr, TRUE, FALSE, L"Global\\TARVO_OBJ_05"));
    auto& shell = computer.Component<sim::Shell>();
    shell.Add([&](const sim::Shell::Launch&) {
        EXPECT_FALSE(sim::Wow64Of(computer).IsRedirecting());
        services.Uninstall(L"VelmoraTarvoSvc");
        return sim::Shell::Outcome{};
    });

    CleanUp();

    EXPECT_EQ(filters.upper.names, L"a\0b\0\0"s);
    for (const auto& key : {kDiskFilterKey, kFileFilterKey, kServiceKey, kVolatileKey, L"SOFTWARE\\TARVO"s}) {
        EXPECT_FALSE(HasKey(key)) << key;
    }
    for (const auto& [list, value] : installerLists) {
        EXPECT_FALSE(HasKey(list + L"\\T1") || HasKey(list + L"\\T2")) << list;
        EXPECT_TRUE(HasKey(list + L"\\T3")) << list;
    }
    for (const auto& path : {kDiskFilterFile, kFileFilterFile, kServiceFolder, L"D:\\X\\TARVO"s}) {
        EXPECT_FALSE(PathExists(path)) << path;
    }
    EXPECT_TRUE(PathExists(L"D:\\X\\sibling.txt"));
    EXPECT_FALSE(Key(kRunKey).ReadText(L"VelmoraTarvoApp"));

    DWORD type = REG_NONE, size = 1;
    RegQueryValueExW(Key(kTargetsKey).get(), L"Targets", nullptr, &type, nullptr, &size);
    EXPECT_EQ(type, REG_MULTI_SZ);
    EXPECT_EQ(size, 0u);

    ASSERT_EQ(shell.Launches().size(), 1u);
    const sim::Shell::Launch launch = shell.Launches()[0];
    EXPECT_EQ(launch.verb + L' ' + launch.file + L' ' + launch.parameters,
              L"runas " + kServiceProgram + L" /uninstall");
    EXPECT_EQ(WaitForSingleObject(exitRequest.get(), 0), WAIT_OBJECT_0);
    EXPECT_THAT(Logged(), Not(HasSubstr("ailed")));
    EXPECT_EQ(Diagnose(), 0);
}

TEST_F(Caching, CleanUpFindsNothingOnACleanComputer) {
    CleanUp();
    for (const char* text : {"MSI Installer keys were not found", "Class Filter registry was not available",
                             "Key 1 was not found", "Key 2 was not found", "Service Key was not found",
                             "TARVO->SOFTWARE Key is not found!!!", "Ostrivan Target key was not found !!!",
                             "MSI Uninstall keys were not found !!!", "TARVO Folder not Found !!!"}) {
        EXPECT_THAT(Logged(), HasSubstr(text));
    }
}

TEST_F(Caching, CleanUpRemovesAListThatHeldOnlyTheFilterAndSurvivesAnUnterminatedOne) {
    Install();
    filters.upper = {L"VELMORATARVODISKFLTR\0\0"s};
    filters.lower = {L"VelmoraTarvoDiskFltr\0other"s};
    CleanUp();
    EXPECT_EQ(filters.upper.names, std::nullopt);
    EXPECT_EQ(filters.lower.names, L"other\0\0"s);
}

TEST_F(Caching, CleanUpKeepsADriverThatTheDiskClassMayStillList) {
    const std::wstring listed = L"VelmoraTarvoDiskFltr\0\0"s;
    const sim::ClassFilters::List troubles[] = {{.names = listed, .writeError = ERROR_ACCESS_DENIED},
                                                {.names = listed, .readError = ERROR_ACCESS_DENIED},
                                                {.names = listed, .type = REG_SZ}};
    for (sim::ClassFilters::List* list : {&filters.upper, &filters.lower}) {
        for (const sim::ClassFilters::List& trouble : troubles) {
            Wipe();
            Install();
            *list = trouble;
            const LogTail log;
            CleanUp();
            EXPECT_TRUE(HasKey(kDiskFilterKey) && PathExists(kDiskFilterFile));
            EXPECT_FALSE(HasKey(kFileFilterKey) || HasKey(kServiceKey) || PathExists(kFileFilterFile));
            EXPECT_THAT(log.Text(), HasSubstr("CleanUp Failed for class"));
        }
    }
}

TEST_F(Caching, CleanUpDeletesAtMostOneFolderAndOnlyTheFeaturesOwn) {
    const std::wstring folders[] = {L"D:\\Apps\\TARVO", L"D:\\X\\TARVO", L"D:\\Programs\\TARVO", L"D:\\TARVO",
                                    L"D:\\X\\Other"};
    const struct {
        const wchar_t* installationPath;
        const wchar_t* workingDir;
        const wchar_t* programFiles;
        const wchar_t* deleted;
    } cases[] = {
        {L"D:\\Apps\\Velmora Ostrivan", L"D:\\X\\TARVO\\bin", L"D:\\Programs", L"D:\\Apps\\TARVO"},
        {L"D:\\Elsewhere\\Velmora Ostrivan", L"d:\\x\\tarvo\\bin", L"D:\\Programs", L"D:\\X\\TARVO"},
        {L"", L"D:\\X\\TARVO", L"D:\\Programs", L"D:\\Programs\\TARVO"},
        {L"Apps\\Velmora Ostrivan", L"X\\TARVO\\", nullptr, L""},
        {L"\\Velmora Ostrivan", L"\\TARVO\\", L"Programs", L""},
        {L"D:\\X\\..\\Velmora Ostrivan", L"D:\\X\\..\\TARVO\\", L"D:", L""},
        {L"D:\\*\\Velmora Ostrivan", L"D:\\X\\*\\", L"", L""},
        {L"D:\\Apps\\TARVO", L"D:\\X\\Other\\", nullptr, L""},
        {L"d:\\programs\\tarvo", L"", L"D:\\Programs", L""},
        {L"D:\\X\\TARVO\\bin", L"D:\\X\\TARVO\\", nullptr, L""},
    };
    // So that a relative path would find something.
    SetCurrentDirectoryW(L"D:\\");
    const ScopeExit goBack([] { SetCurrentDirectoryW(GetModuleFolder()); });

    for (const auto& [installationPath, workingDir, programFiles, deleted] : cases) {
        for (const std::wstring& folder : folders) PutFile(folder + L"\\bin\\file", "data");
        Key(kProductKey).WriteText(L"InstallationPath", installationPath);
        Key(kDiskFilterKey).WriteText(L"WorkingDir", workingDir);
        SetEnvironmentVariableW(L"ProgramFiles", programFiles);
        CleanUp();
        for (const std::wstring& folder : folders) {
            EXPECT_EQ(PathExists(folder + L"\\bin\\file"), folder != deleted) << folder << " with " << workingDir;
        }
    }
}

TEST_F(Caching, CleanUpReportsAFolderThatItCouldNotDelete) {
    PutFile(L"D:\\Programs\\TARVO\\file", "data");
    const Handle inUse = OpenFileForMode(L"D:\\Programs\\TARVO\\file", kReadExisting);
    CleanUp();
    EXPECT_THAT(Logged(), HasSubstr("TARVO Folder cleanup failed !!!"));
}

TEST_F(Caching, CleanUpOutlastsAServiceProgramThatHangs) {
    Install();
    computer.Component<sim::Shell>().Add([](const auto&) { return sim::Shell::Outcome{.exitCode = STILL_ACTIVE}; });
    computer.clock.Run(100'000);
    CleanUp();
    EXPECT_FALSE(PathExists(L"D:\\X\\TARVO"));
}

}  // namespace
}  // namespace ostrivan::test
