#include "common/files.h"
#include "common/folders.h"
#include "common/text.h"
#include "tests/caching/caching_fixture.h"
#include "tests/support/unnamed_data_folder.h"

namespace ostrivan::test {
namespace {

using testing::HasSubstr;

TEST_F(Caching, StartsTheBatchFileWithBothFolders) {
    Key(kProductKey).WriteText(L"InstallationPath", L"D:\\Apps\\Velmora\\Velmora Ostrivan");
    EXPECT_EQ(Call("ExecuteTarvoCollectLogsBat"), -1) << "there is no batch file yet";

    PutFile(L"D:\\Apps\\Velmora\\Velmora Ostrivan\\TARVOCollectLogs.bat", "@echo %1 %2>D:\\arguments.txt\r\n");
    EXPECT_EQ(Call("ExecuteTarvoCollectLogsBat"), 0);
    const std::string expected =
        R"("D:\Apps\Velmora\TARVO" ")" + WideToUtf8(GetCommonAppDataFolder()) + "\\Velmora\\Velmora Ostrivan\"\r\n";
    EXPECT_TRUE(Eventually([&] { return ReadTextFile(L"D:\\arguments.txt") == expected; }));
}

TEST_F(Caching, StartsTheBatchFileWithTheDataFolderPartEvenWhenWindowsCannotNameTheFolder) {
    Key(kProductKey).WriteText(L"InstallationPath", L"D:\\Apps\\Velmora\\Velmora Ostrivan");
    PutFile(L"D:\\Apps\\Velmora\\Velmora Ostrivan\\TARVOCollectLogs.bat", "@echo %1 %2>D:\\arguments.txt\r\n");
    const UnnamedDataFolder unnamed;

    EXPECT_EQ(Call("ExecuteTarvoCollectLogsBat"), 0);
    const std::string expected = R"("D:\Apps\Velmora\TARVO" "\Velmora\Velmora Ostrivan")"
                                 "\r\n";
    EXPECT_TRUE(Eventually([&] { return ReadTextFile(L"D:\\arguments.txt") == expected; }));
}

TEST_F(Caching, StartsNothingForAnUnusableInstallationPath) {
    PutFile(L"C:\\TARVOCollectLogs.bat", "@exit\r\n");
    PutFile(L"D:\\other.bat", "@exit\r\n");
    EXPECT_EQ(Call("ExecuteTarvoCollectLogsBat"), -1);
    for (const wchar_t* path : {L"", L"..", L"D:\\other.bat\" \""}) {
        Key(kProductKey).WriteText(L"InstallationPath", path);
        EXPECT_EQ(Call("ExecuteTarvoCollectLogsBat"), -1) << path;
    }
}

TEST_F(Caching, FlushesEachVolumeOnceAndTriesEveryKey) {
    std::string flushed;
    auto& systemVolume = computer.Add<sim::Volume>(sim::VolumeSetup{.letter = L'C'});
    for (sim::Volume* volume : {&systemVolume, &dataVolume}) {
        volume->Observe([&flushed, volume](const sim::Command& command) {
            if (command.opcode.protocol == sim::Protocol::kFlush) flushed += static_cast<char>(volume->letter);
        });
    }
    Key(kFileFilterKey);
    EXPECT_EQ(Call("ExportFunIssueSystemAndRegFlush"), 0);
    EXPECT_EQ(std::exchange(flushed, {}), "C");
    for (const char* text : {"fail for Key: 0 with Error Code 2", "Passed for parent Key : 1",
                             "fail for Key: 2 with Error Code 2", "Key : 4", "Function completed"}) {
        EXPECT_THAT(Logged(), HasSubstr(text));
    }

    Key(kProductKey).WriteText(L"InstallationPath", L"D:\\Apps\\Velmora Ostrivan");
    EXPECT_EQ(Call("ExportFunIssueSystemAndRegFlush"), 0);
    EXPECT_EQ(std::exchange(flushed, {}), "CD");

    systemVolume.FailOpening(ERROR_ACCESS_DENIED);
    EXPECT_EQ(Call("ExportFunIssueSystemAndRegFlush"), 0);
    EXPECT_EQ(flushed, "D");
}

}  // namespace
}  // namespace ostrivan::test
