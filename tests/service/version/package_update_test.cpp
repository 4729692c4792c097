// The packages that go to the data folder: firmware, the application's installer, a portable drive's image.
#include "sim/folder_security.h"
#include "sim/signatures.h"
#include "tests/service/version/version_fixture.h"
#include "tests/support/planted_data_folder.h"
#include "tests/support/unnamed_data_folder.h"

namespace ostrivan::test {
namespace {

// Runs the three kinds of download that land in the data folder and checks what reaches the disk,
// which processes start and what the server is told. Firmware gives the path of its image and puts
// its libraries into modules; the installer is fetched by one call and started by another; a
// portable image is left as it came. Failures show in GetLastDownloadResult or, for the installer,
// in the results sent to the server. Several tests change files or folders in the middle of a
// call, to show that what was checked is what gets used.
class PackageUpdate : public VersionTest {
protected:
    // Gives the path of the image inside the package, or an empty string on failure; the reason is
    // then in GetLastDownloadResult.
    std::wstring DownloadFirmware(const Files& files) {
        const auto download = server.Publish("firmware.zip", Zip(files));
        return manager->DownloadFirmwareFromServer(download.url.c_str(), download.hash);
    }

    // The server has to hold the offer before the manager asks, because the installer's address
    // and digest come from its reply and not from the caller.
    int DownloadInstaller(const UpdateServer::Download& download, int avail = 0) {
        Json::Value members;
        members["AVAIL"] = avail;
        server.Offer("INSTALLER", download, members);
        return manager->DownloadOstrivanFromServer();
    }

    const std::wstring firmwareFolder = InData(L"Firmware" + kWorkMarker);
    const std::wstring installer = InData(L"Site Link\\Velmora_Ostrivan_Installer_1.exe");
};

TEST_F(PackageUpdate, GivesTheImageOfTheLatestFirmwarePackageAndInstallsItsLibraries) {
    const Bytes engine = SignedModule({2, 0, 0});
    PutFile(modules / L"Engine.dll", "old");
    // The image is found by its extension, not by a fixed name: img.zip here and z.zip below. The
    // file x.dll.txt shows that a library's name must end in .dll, not just contain it.
    EXPECT_EQ(DownloadFirmware({{"Engine.dll", engine}, {"x.dll.txt", {}}, {"img.zip", BytesOf("first")}}),
              firmwareFolder + L"\\img.zip");
    EXPECT_EQ(ContentOf(modules / L"Engine.dll"), engine);
    EXPECT_FALSE(PathExists(modules / L"x.dll.txt") || PathExists(firmwareFolder + L"\\firmware.zip"));
    EXPECT_THAT(FindFiles(modules / L"*" + kWorkMarker), IsEmpty());

    {
        // The image of the previous package is still in use, so its folder cannot be cleared for
        // the next one. The call must fail with 3 instead of mixing two packages.
        const Handle busy = Lock(firmwareFolder + L"\\img.zip");
        EXPECT_EQ(DownloadFirmware({{"z.zip", {}}}), L"");
        EXPECT_EQ(manager->GetLastDownloadResult(), 3);
    }
    EXPECT_EQ(DownloadFirmware({{"z.zip", BytesOf("second")}}), firmwareFolder + L"\\z.zip");
    EXPECT_EQ(manager->GetLastDownloadResult(), 0);
}

TEST_F(PackageUpdate, InstallsNothingFromAFirmwarePackageThatFails) {
    PutFile(modules / L"Engine.dll", "old");
    PutFile(modules / L"Busy.dll", "old");
    const Handle busy = Lock(modules / L"Busy.dll");
    const Bytes engine = SignedModule({2, 0, 0});
    // The second package is properly signed but has no image, so even a good library must not be
    // installed from it. In the third, the target in modules is locked.
    const std::pair<Files, int> cases[] = {{{{"Engine.dll", BytesOf("unsigned")}, {"img.zip", {}}}, 9},
                                           {{{"Engine.dll", engine}}, 15},
                                           {{{"Busy.dll", engine}, {"img.zip", {}}}, 20}};
    for (const auto& [files, code] : cases) {
        EXPECT_EQ(DownloadFirmware(files), L"");
        EXPECT_EQ(manager->GetLastDownloadResult(), code);
        EXPECT_EQ(ReadTextFile(modules / L"Engine.dll"), "old");
        EXPECT_FALSE(PathExists(firmwareFolder));
    }
}

TEST_F(PackageUpdate, InstallsOnlyTheFirmwareLibrariesThatPassedTheCheck) {
    const Bytes engine = SignedModule({2, 0, 0});
    // Runs inside the signature check, after the folder has been listed. The new library must be
    // ignored because it was not in that list, and the change to Engine.dll must fail because the
    // file is held while it is checked.
    computer.Component<sim::Signatures>().whileChecking = [&](const std::wstring&) {
        PutFile(firmwareFolder + L"\\KivN09.dll", "planted after the folder was listed");
        EXPECT_FALSE(ReplaceFileContent(firmwareFolder + L"\\Engine.dll", BytesOf("changed while checked")));
    };
    EXPECT_EQ(DownloadFirmware({{"Engine.dll", engine}, {"img.zip", {}}}), firmwareFolder + L"\\img.zip");
    EXPECT_EQ(ContentOf(modules / L"Engine.dll"), engine);
    EXPECT_FALSE(PathExists(modules / L"KivN09.dll"));

    // Its folders are the service's alone, but for the one file that the user's downloader writes.
    auto& security = computer.Component<sim::FolderSecurity>();
    EXPECT_TRUE(security.IsProtected(firmwareFolder));
    // Exactly one file may be opened for the user, the package itself. Unpacking and installing
    // are left to the service.
    ASSERT_EQ(security.UserWrites().size(), 1u);
    EXPECT_EQ(security.UserWrites()[0].path, ToLower(firmwareFolder + L"\\firmware.zip"));
    EXPECT_EQ(security.UserWrites()[0].user, L"user");
}

TEST_F(PackageUpdate, InstallsTheCheckedLibraryEvenWhenItsFolderIsReplacedAfterTheCheck) {
    const Bytes engine = SignedModule({2, 0, 0});
    const Bytes later = SignedModule({2, 0, 1});
    // Wine lets a folder move while a file in it is open. Once the first library has passed, the folder moves aside and
    // a new one takes its place, with an unchecked library of that name and a signed copy of the second.
    computer.Component<sim::Signatures>().whileChecking = [&](const std::wstring& path) {
        // Waits for the second library, when Engine.dll has already passed. Installing by path
        // from then on would pick up the unchecked file in the new folder, so the bytes that were
        // checked have to be the ones installed.
        if (!path.ends_with(L"\\Later.dll")) return;
        ASSERT_TRUE(MoveFileW(firmwareFolder.c_str(), (firmwareFolder + L".aside").c_str()));
        PutFile(firmwareFolder + L"\\Engine.dll", "never checked");
        PutFile(firmwareFolder + L"\\Later.dll", later);
        PutFile(firmwareFolder + L"\\img.zip", "");
    };
    DownloadFirmware({{"Engine.dll", engine}, {"Later.dll", later}, {"img.zip", {}}});
    EXPECT_EQ(ContentOf(modules / L"Engine.dll"), engine);
    EXPECT_EQ(ContentOf(modules / L"Later.dll"), later);
}

TEST_F(PackageUpdate, CleansUpAWorkFolderWithoutEnteringALinkInIt) {
    // Wine cannot make a link. The build puts one beside the test, which leads to "..\target".
    ASSERT_TRUE(MoveFileW(InModuleFolder(L"linked\\tree").c_str(), firmwareFolder.c_str()));
    PutFile(InData(L"target\\precious"), "kept");
    // Makes sure that the link really leads to the file; otherwise the test would pass without
    // having tried anything.
    ASSERT_TRUE(PathExists(firmwareFolder + L"\\link\\precious"));
    EXPECT_EQ(manager->PrepareModuleStatus(), kSuccess);
    EXPECT_TRUE(PathExists(InData(L"target\\precious")));
    // Puts the tree back where the build left it, so that the test can run again.
    MoveFileW(firmwareFolder.c_str(), InModuleFolder(L"linked\\tree").c_str());  // nor can Wine remove one
}

TEST_F(PackageUpdate, StartsTheApplicationsInstallerAsTheUserAndReportsIt) {
    Refresh(R"({"COMMON": [{"FUNCNAME": "INSTALLER", "VER": "6.0.0"}],
                "SSDLIST": [{"MODELNAME": "M1", "FW": "F1", "SN": "S1"},
                            {"MODELNAME": "M2", "FW": "F2", "SN": "S2", "VELMORA": true}]})");
    // Nothing has been downloaded yet. This failed start is reported as well and is the 425 in the
    // results below.
    EXPECT_EQ(manager->ExecuteOstrivanInstaller(), kFailure);
    PutFile(InData(L"Site Link\\Velmora_Ostrivan_Installer_0.exe"), "from an earlier update");
    ASSERT_EQ(DownloadInstaller(server.Publish("setup.zip", InstallerPackage())), kSuccess);
    // The request names M2, the drive marked VELMORA, although M1 is listed first. The result
    // report further down carries S1 and F1, those of the first drive.
    EXPECT_EQ(server.RequestTexts().back(),
              R"({"MSG":"U1","UPDATEREQ":[{"CURRENTVER":"5.0.0.45","FUNCNAME":"INSTALLER","FW":"F2",)"
              R"("LATESTVER":"6.0.0","MODEL":"M2","ORINAME":"INSTALLER","OSTVER":"5.0.0.45","SN":"S2"}]})"
              "\n");

    EXPECT_EQ(manager->ExecuteOstrivanInstaller(), kSuccess);
    EXPECT_THAT(server.Results(), ElementsAre(425, 400));
    EXPECT_EQ(server.RequestTexts().back(),
              R"({"FWVER":"F1","MODULENAME":"INSTALLER","MSG":"T3","OSTVER":"","RESULT":400,"SN":"S1",)"
              R"("TARGETVER":"6.0.0"})"
              "\n");
    // The installer runs on after the call returns. Its file can be deleted only once the process
    // has ended, and the order of the two conditions keeps the file in place until the run has
    // been recorded.
    EXPECT_TRUE(Eventually([&] { return !server.InstallerRuns().empty() && RemoveFile(installer); }));
    EXPECT_THAT(server.InstallerRuns(), ElementsAre("user"));
    EXPECT_TRUE(computer.Component<sim::FolderSecurity>().IsProtected(InData(L"Site Link")));
}

TEST_F(PackageUpdate, StartsNoInstallerThatIsRefusedAlteredOrUnsigned) {
    const auto good = server.Publish("setup.zip", InstallerPackage());
    EXPECT_EQ(manager->DownloadOstrivanFromServer(), kFailure);
    // AVAIL values 1 and 2 each have their own refusal and start no process, while 0 and 3 let the
    // download go on.
    EXPECT_EQ(DownloadInstaller(good, 1), kInstallerRefused1);
    EXPECT_EQ(DownloadInstaller(good, 2), kInstallerRefused2);
    EXPECT_EQ(Starts(), 0u);
    // No drives were listed in this test, so the request still goes out, with an empty model.
    EXPECT_EQ(server.Requests("U1").back()["UPDATEREQ"][0]["MODEL"], "");

    EXPECT_EQ(DownloadInstaller({good.url, Base64(RandomBytes(32))}), kFailure);
    const Bytes unsignedPackage = Zip({{"Velmora_Ostrivan_Installer_1.exe", BytesOf("unsigned")}});
    EXPECT_EQ(DownloadInstaller(server.Publish("unsigned.zip", unsignedPackage)), kFailure);
    EXPECT_FALSE(PathExists(installer));

    ASSERT_EQ(DownloadInstaller(good, 3), kSuccess);
    // Counted after the download, which starts a process of its own. From here on, an unchanged
    // count means that no installer was started.
    const size_t starts = Starts();
    // Swaps the file after the download has accepted it. The signature therefore has to be checked
    // again right before the start.
    PutFile(installer, ContentOf(InModuleFolder(L"fixtures\\Installer.exe")));
    EXPECT_EQ(manager->ExecuteOstrivanInstaller(), kFailure);
    EXPECT_EQ(Starts(), starts);
    PutFile(installer, sim::Signed(BytesOf("signed, but no program")));
    EXPECT_EQ(manager->ExecuteOstrivanInstaller(), kFailure);
    // A failed download is reported as 400 plus its code: 5 for the wrong digest becomes 405, and
    // 9 for the missing signature becomes 409. Both failed starts give 450, and the good download
    // adds no entry.
    EXPECT_THAT(server.Results(), ElementsAre(405, 409, 450, 450));
}

TEST_F(PackageUpdate, LeavesAPortableDrivesImageOnlyWhenItsDigestIsRight) {
    const auto image = server.Publish("image.zip", BytesOf("image"));
    std::wstring folder, path;
    server.FailDownloads(1);
    EXPECT_EQ(manager->DownloadPortableImageFromServer(image.url.c_str(), image.hash, &folder, &path), kSuccess);
    EXPECT_EQ(folder, InData(L"B0ED1BB6-0C9B-467B-AA1A-D27AE44DCEBA\\"));
    // The folder is returned with its closing backslash, so the file name follows it directly.
    EXPECT_EQ(path, folder + L"image.zip");
    EXPECT_EQ(ReadTextFile(path), "image");
    EXPECT_THAT(Logged(), HasSubstr("Failed to download, try count: 1, url: https:"));

    EXPECT_EQ(manager->DownloadPortableImageFromServer(image.url.c_str(), "", &folder, &path), kFailure);
    EXPECT_EQ(manager->GetLastDownloadResult(), 5);
    EXPECT_FALSE(PathExists(folder));
    // The downloader runs as the logged-on user. Without a session there is nobody to run it as,
    // and even the right digest ends in 4.
    computer.Component<sim::Sessions>().sessions.clear();
    EXPECT_EQ(manager->DownloadPortableImageFromServer(image.url.c_str(), image.hash, &folder, &path), kFailure);
    EXPECT_EQ(manager->GetLastDownloadResult(), 4);
}

TEST_F(PackageUpdate, FetchesNoPortableImageThroughALinkOrIntoAUsersFolder) {
    auto& security = computer.Component<sim::FolderSecurity>();
    const auto image = server.Publish("image.zip", BytesOf("image"));
    std::wstring folder, path;
    {
        const PlantedDataFolder planted;
        EXPECT_EQ(manager->DownloadPortableImageFromServer(image.url.c_str(), image.hash, &folder, &path), kFailure);
        EXPECT_THAT(planted.Reached(), IsEmpty());
    }

    // Its maker could turn it into a link while the service prepares the file for the user's downloader.
    const std::wstring usersFolder = InData(L"B0ED1BB6-0C9B-467B-AA1A-D27AE44DCEBA");
    ASSERT_TRUE(CreateFolders(usersFolder));
    // Marks the existing folder as made by a user. The service must then refuse it before writing
    // anything, not take it over.
    security.madeByUsers = {sim::FullLowerPath(usersFolder)};
    EXPECT_EQ(manager->DownloadPortableImageFromServer(image.url.c_str(), image.hash, &folder, &path), kFailure);
    EXPECT_THAT(FindFiles(usersFolder + L"\\*"), IsEmpty());
    EXPECT_THAT(security.UserWrites(), IsEmpty());
}

TEST_F(PackageUpdate, WithoutADataFolderFetchesAndRecordsNothingAtTheDrivesRoot) {
    const auto image = server.Publish("image.zip", BytesOf("image"));
    const auto package = server.Publish("setup.zip", InstallerPackage());
    // The root of the current drive, which a path that begins with a backslash names.
    const std::wstring stray = L"\\Stray" + kWorkMarker;
    PutFile(stray + L"\\kept", "kept");
    {
        const UnnamedDataFolder unnamed;
        EXPECT_EQ(manager->PrepareModuleStatus(), kSuccess);
        EXPECT_EQ(DownloadFirmware({{"img.zip", {}}}), L"");
        EXPECT_EQ(manager->GetLastDownloadResult(), 1);
        EXPECT_EQ(DownloadInstaller(package), kFailure);
        EXPECT_EQ(manager->ExecuteOstrivanInstaller(), kFailure);
        // Starts with a value that is not empty, so that the check below proves the call itself
        // cleared the folder.
        std::wstring folder = L"unset", path = L"unset";
        EXPECT_EQ(manager->DownloadPortableImageFromServer(image.url.c_str(), image.hash, &folder, &path), kFailure);
        EXPECT_EQ(manager->GetLastDownloadResult(), 1);
        EXPECT_EQ(folder, L"");
        // These calls are made for their side effects alone: the later check for \FW and \TARVO
        // shows that none of them left a folder at the root.
        manager->CreateFWUpdateT3File("S1", "F2", 10);
        manager->CreateTARVOT3File("S1", "2.0", 0);
        manager->CheckTARVOT3File("S1", "2.0", 0);
        manager->DeleteFWUpdateT3File();
        manager->DeleteTARVOT3File();
        EXPECT_THAT(Logged(), HasSubstr("Failed to create the base directory"));
    }
    EXPECT_EQ(ReadTextFile(stray + L"\\kept"), "kept");
    // The test made this folder outside the data folder, so it has to remove it itself.
    RemoveTree(stray);
    const std::wstring atTheRoot[] = {L"\\Firmware" + kWorkMarker, L"\\Site Link",
                                      L"\\B0ED1BB6-0C9B-467B-AA1A-D27AE44DCEBA", L"\\FW", L"\\TARVO"};
    for (const std::wstring& name : atTheRoot) EXPECT_FALSE(PathExists(name)) << WideToUtf8(name);
    EXPECT_THAT(computer.Component<sim::FolderSecurity>().UserWrites(), IsEmpty());
}

TEST_F(PackageUpdate, TouchesNothingForAHostileUrl) {
    PutFile(InData(L"victim"), "kept");
    PutFile(installer, "kept");
    PutFile(firmwareFolder + L"\\img.zip", "kept");
    // The address goes onto the downloader's command line without quotes, so a space, a tab or a
    // quote could change its arguments. Its last part becomes a file name, where "..", a backslash
    // or "c:" could lead out of the folder, and a backup marker could pass for a backup.
    const std::wstring urls[] = {L"",
                                 L"https://h/",
                                 L"https://h/..",
                                 L"https://h/.zip",
                                 L"https://h/a\\..\\..\\victim",
                                 L"https://h/c:a.zip",
                                 L"https://h/x y/a.zip",
                                 L"https://h/\"/a.zip",
                                 L"https://h/\t/a.zip",
                                 L"https://h/a" + kBackupMarker + L".zip"};
    for (const std::wstring& url : urls) {
        SCOPED_TRACE(WideToUtf8(url));
        std::wstring folder, path;
        manager->DownloadFeatureFromServer(url.c_str(), "AAAA");
        // The code is 4 and not the 5 of a wrong digest: the address is refused before anything is
        // fetched or compared.
        EXPECT_EQ(manager->GetLastDownloadResult(), 4);
        manager->DownloadFirmwareFromServer(url.c_str(), "AAAA");
        EXPECT_EQ(manager->GetLastDownloadResult(), 4);
        manager->DownloadPortableImageFromServer(url.c_str(), "AAAA", &folder, &path);
        EXPECT_EQ(manager->GetLastDownloadResult(), 4);
        DownloadInstaller({url, "AAAA"});
        // The same code 4, reported as 404.
        EXPECT_EQ(server.Results().back(), 404);
    }
    EXPECT_EQ(Starts(), 0u);
    // Other failures remove the firmware work folder, but a refused address must leave even the
    // earlier image there, so the check has to come before any clearing.
    EXPECT_TRUE(PathExists(InData(L"victim")) && PathExists(installer) && PathExists(firmwareFolder + L"\\img.zip"));
}

}  // namespace
}  // namespace ostrivan::test
