// Downloading a module, moving it into place, and getting the old one back.
#include "tests/service/version/version_fixture.h"

namespace ostrivan::test {
namespace {

// Takes one module through its update against a simulated server and checks both the code of each
// step and the files left on disk. The fixture starts with the old files installed and version
// 1.3.0 on offer. Download fetches a package, checks it and leaves it unpacked beside the
// installed files; Apply then moves it into place, by default through a backup folder, and
// SetUpdateStatusComplete makes the new version count. The later tests block or cut off that path
// and expect Apply or PrepareModuleStatus to bring the old files back, unless the update had
// already finished.
class ModuleUpdate : public VersionTest {
protected:
    // The file sets are declared further down, but members are initialised before this body runs,
    // so oldFiles is ready to be written here.
    ModuleUpdate() {
        Put(oldFiles);
        Refresh(R"({"COMMON": [{"FUNCNAME": "Alpha", "VER": "1.3.0"}]})");
    }

    void Put(const Files& files, const std::wstring& folder = L".") {
        for (const auto& [name, content] : files) {
            // The slash operator binds before the plus signs, so the folder is joined to modules
            // first. Names are written as in a zip: "lang/en.json" becomes lang\en.json on disk.
            std::wstring path = modules / folder + L"\\" + Utf8ToWide(name);
            std::ranges::replace(path, L'/', L'\\');
            PutFile(path, content);
        }
    }

    // Each gives the code of its step.
    int Download(const UpdateServer::Download& download) {
        return CodeAfter(manager->DownloadFeatureFromServer(download.url.c_str(), download.hash.c_str()));
    }
    int Download(const Files& files) { return Download(server.Publish("Alpha.1.zip", Zip(files))); }
    int Apply(int backup = 1) { return CodeAfter(manager->ChangeFeatureFile(backup, 0)); }

    // The step passed as the argument has run before this body starts, so the code read here
    // belongs to it. This also holds each step to one rule: kSuccess goes with code 0 and kFailure
    // with any other.
    int CodeAfter(int result) const {
        EXPECT_EQ(result, manager->GetLastDownloadResult() == 0 ? kSuccess : kFailure);
        return manager->GetLastDownloadResult();
    }

    // Looks only at the files it is given. An extra file left in modules goes unnoticed, which is
    // why a test that adds one must check for it separately.
    bool Installed(const Files& files) const {
        return std::ranges::all_of(
            files, [&](const auto& file) { return ReadWholeFile(modules / Utf8ToWide(file.first)) == file.second; });
    }
    // Fails on any name with an underscore at the top of modules, so a test must not put such a
    // file there itself.
    bool Tidy() const { return FindFiles(modules / L"*_*").empty() && !PathExists(modules / L"Feature"); }

    const Files oldFiles{{"Alpha.dll", SignedModule({1, 2, 3, 4})}, {"lang/en.json", BytesOf("old")}};
    const Files newFiles{{"Alpha.dll", SignedModule({1, 3, 0, 9})},
                         {"lang/en.json", BytesOf("new")},
                         {"lang/more/de.json", BytesOf("neu")}};
    const std::wstring backup = L"Alpha" + kBackupMarker;
};

TEST_F(ModuleUpdate, InstallsAPackageAndThenCountsTheModuleAsUpToDate) {
    // Six failures still leave one try. With seven, the download gives up with code 4, as the
    // refusal test below shows.
    server.FailDownloads(6);
    ASSERT_EQ(Download(newFiles), 0);
    EXPECT_TRUE(Installed(oldFiles));
    EXPECT_EQ(computer.Component<sim::Sessions>().Starts().back().commandLine,
              L"https://updates.velmora.example/files/Alpha.1.zip \"" + modules / L"Feature\\Alpha.1.zip\"");

    // The first exchange may come after the second.
    server.Reply("T1", R"({"NOTICELIST": []})");
    // This exchange falls between Download and Apply on purpose. Its reply offers nothing, yet it
    // must not make the manager forget the offer or the package already fetched.
    manager->SendT1();
    manager->ParseJsonR1();
    manager->SetUpdateFunctionFromR1();

    EXPECT_EQ(Apply(), 0);
    manager->SetUpdateStatusComplete();
    EXPECT_TRUE(Installed(newFiles) && Tidy());
    EXPECT_EQ(Offers()[0].localVersion, "1.3.0");
    EXPECT_FALSE(Offers()[0].updateAvailable);
}

TEST_F(ModuleUpdate, CountsNothingAsUpToDateThatWasNotInstalled) {
    EXPECT_EQ(Apply(), 10);
    manager->SetUpdateStatusComplete();
    ASSERT_EQ(Download(newFiles), 0);
    // Discarding is a success in itself, but it uses up the download: the next Apply gives 11,
    // where it gave 10 before there had been any download.
    EXPECT_EQ(manager->ChangeFeatureFile(1, /*discardOnly=*/1), kSuccess);
    manager->SetUpdateStatusComplete();
    EXPECT_EQ(Apply(), 11);
    // The content is the same as that of the package that installs; just the published name
    // differs, so it is the name that ties a package to an offered module.
    ASSERT_EQ(Download(server.Publish("Unknown.zip", Zip(newFiles))), 0);
    EXPECT_EQ(Apply(), 12);
    ASSERT_EQ(Download(Files{{"empty/", {}}}), 0);
    EXPECT_EQ(Apply(), 15);
    manager->SetUpdateStatusComplete();

    EXPECT_TRUE(Installed(oldFiles) && Tidy());
    EXPECT_EQ(Offers()[0].localVersion, "1.2.3");
    EXPECT_TRUE(Offers()[0].updateAvailable);
}

TEST_F(ModuleUpdate, InstallsTheLanguageModuleThatTheFirstReplyOffers) {
    PutFile(modules / L"Language.dll", SignedModule({1, 0, 0}));
    manager->SetOstrivanVersionLocal();
    const Files language{{"Language.dll", SignedModule({1, 1, 0})}};
    const auto download = server.Publish("Language.zip", Zip(language));
    // The pass without a digest has to come first. Once the second pass has installed the library,
    // Installed would be true whatever the manager did.
    for (const std::string& hash : {std::string(), download.hash}) {
        server.Reply("T1", R"({"LANGOBJ": {"FUNCNAME": "Language", "VER": "1.1.0", "URL": ")" +
                               WideToUtf8(download.url) + R"(", "HASH": ")" + hash + "\"}}");
        manager->SendT1();
        manager->ParseJsonR1();
        manager->SetUpdateFunctionFromR1();
        EXPECT_EQ(manager->IsLanguageUpdated(), !hash.empty());
        EXPECT_EQ(Installed(language), !hash.empty());
    }
    EXPECT_THAT(server.Results(), IsEmpty());
}

TEST_F(ModuleUpdate, RefusesADownloadThatIsNotWholeAndGenuine) {
    const auto expectRefusal = [&](int code, int expected) {
        EXPECT_EQ(code, expected);
        EXPECT_TRUE(Installed(oldFiles) && Tidy()) << expected;
    };
    const Bytes package = Zip(newFiles);
    const auto good = server.Publish("Alpha.1.zip", package);
    server.FailDownloads(7);
    expectRefusal(Download(good), 4);
    EXPECT_EQ(Starts(), 7u);
    // Random bytes of a digest's length, so the value is wrong but its form is not.
    expectRefusal(Download({good.url, Base64(RandomBytes(32))}), 5);

    // Publish gives the digest of the damaged bytes themselves, so the digest matches and the
    // refusal comes from unpacking: 7 instead of 5.
    Bytes damaged = package;
    damaged[package.size() / 2] ^= 0xFF;
    expectRefusal(Download(server.Publish("Alpha.2.zip", damaged)), 7);
    expectRefusal(Download(server.Publish("Alpha.3.zip", ByteView(package).Sub(0, 1000))), 7);

    // The unpacking program is checked before it is used. Another program under its name gives 7,
    // and a missing one gives 6.
    PutFile(modules / L"Unzip.exe", ContentOf(modules / L"Kestrow.exe"));
    expectRefusal(Download(good), 7);
    EXPECT_THAT(Logged(), HasSubstr("Unzip.exe hash check failed"));
    RemoveFile(modules / L"Unzip.exe");
    expectRefusal(Download(good), 6);
}

TEST_F(ModuleUpdate, RefusesAPackageWithAnyProgramThatTheMakerDidNotSign) {
    const Bytes bare = BytesOf("program");
    Bytes altered = sim::Signed(bare);
    altered[0] ^= 1;
    // Covers an extension in capitals, a program in a subfolder, a file changed by one bit after
    // signing and a signature under another name. Each travels with a properly signed library, so
    // one bad file must refuse the whole package.
    const Files intruders{{"a.dll", bare},
                          {"b.DLL", bare},
                          {"sub/c.exe", bare},
                          {"d.dll", altered},
                          {"e.dll", sim::Signed(bare, L"velmora electronics")}};
    for (const auto& intruder : intruders) {
        EXPECT_EQ(Download(Files{*newFiles.begin(), intruder}), 9) << intruder.first;
        EXPECT_TRUE(Tidy());
    }
    EXPECT_THAT(Logged(), HasSubstr("No signature was present in the subject"));
    EXPECT_THAT(Logged(), HasSubstr("The digital signature of the object did not verify"));

    computer.Component<sim::Signatures>().verdict = {.result = CERT_E_EXPIRED};
    EXPECT_EQ(Download(newFiles), 9);
    EXPECT_THAT(Logged(), testing::ContainsRegex("ProjectBase SignChecker::VerifyExecutable .* error: 0x800b0101"));
}

TEST_F(ModuleUpdate, PutsTheOldFilesBackWhenAStepFails) {
    // Both libraries are signed, so the download accepts them and the fault shows only in Apply.
    // Alpha.dll matches the offer in both packages, which means that the other libraries' versions
    // are checked too.
    const std::pair<Bytes, int> lastFiles[] = {{SignedModule({1, 4, 0}), 23}, {sim::Signed(BytesOf("no version")), 22}};
    for (const auto& [library, code] : lastFiles) {
        Files package = newFiles;
        package["z.dll"] = library;
        ASSERT_EQ(Download(package), 0);
        EXPECT_EQ(Apply(), code);
        EXPECT_TRUE(Installed(oldFiles) && Tidy());
    }

    ASSERT_EQ(Download(newFiles), 0);
    // The old language file cannot be moved to the backup, so whatever was moved before it has to
    // return.
    Handle busy = Lock(modules / L"lang\\en.json");
    EXPECT_EQ(Apply(), 17);
    busy.reset();
    EXPECT_TRUE(Installed(oldFiles) && Tidy());
}

TEST_F(ModuleUpdate, KeepsTheBackupWhenTheRollBackCannotPutALibraryBack) {
    Files package = newFiles;
    package["Alpha.dll"] = SignedModule({1, 4, 0});  // not the offered version
    ASSERT_EQ(Download(package), 0);
    {
        // Moved into place and then refused, it cannot be replaced by the old one while it is loaded.
        const Library inUse(modules / (L"Alpha" + kWorkMarker) + L"\\Alpha.dll");
        ASSERT_TRUE(inUse);
        EXPECT_EQ(Apply(), 23);
        EXPECT_EQ(ReadWholeFile(modules / backup + L"\\Alpha.dll"), oldFiles.at("Alpha.dll"));
    }
    EXPECT_EQ(manager->PrepareModuleStatus(), kSuccess);
    EXPECT_TRUE(Installed(oldFiles) && Tidy());
}

TEST_F(ModuleUpdate, WithoutABackupDeletesOnlyWhatItMovedIn) {
    // The name 0.txt sorts before Alpha.dll, whose lock stops the update. With no backup to return
    // to, the roll back must delete the added file and leave the old ones alone, even though the
    // package has files of the same names.
    ASSERT_EQ(Download(Files{{"0.txt", BytesOf("added")}, *newFiles.begin(), {"lang/en.json", BytesOf("new")}}), 0);
    Handle busy = Lock(modules / L"Alpha.dll");
    EXPECT_EQ(Apply(/*backup=*/0), 20);
    busy.reset();
    EXPECT_TRUE(Installed(oldFiles) && Tidy());
    EXPECT_FALSE(PathExists(modules / L"0.txt"));
}

TEST_F(ModuleUpdate, StartsWithTheOldModuleWhereverTheUpdateWasCutOff) {
    // The update's moves in their order; the process ends after each of them in turn.
    const std::wstring unpacked = L"Alpha" + kWorkMarker;
    const std::pair<std::wstring, std::wstring> moves[] = {{L"Alpha.dll", backup + L"\\Alpha.dll"},
                                                           {L"lang\\en.json", backup + L"\\lang\\en.json"},
                                                           {unpacked + L"\\Alpha.dll", L"Alpha.dll"},
                                                           {unpacked + L"\\lang\\en.json", L"lang\\en.json"}};
    // Five passes, from no move to all four. After two moves neither old file is in place; after
    // three, Alpha.dll is new and the language file is missing. Each pass relies on the one before
    // it having restored the old files, since MoveFileW does not replace an existing target.
    for (size_t done = 0; done <= std::size(moves); ++done) {
        Put(newFiles, unpacked);
        CreateFolders(modules / backup + L"\\lang");
        PutFile(InData(L"Firmware" + kWorkMarker + L"\\image.zip"), "image");
        for (const auto& [from, to] : std::span(moves).first(done)) {
            ASSERT_TRUE(MoveFileW((modules / from).c_str(), (modules / to).c_str()));
        }
        EXPECT_EQ(manager->PrepareModuleStatus(), kSuccess);
        EXPECT_TRUE(Installed(oldFiles) && Tidy()) << done;
        EXPECT_THAT(FindFiles(InData(L"*")), IsEmpty());
    }
}

TEST_F(ModuleUpdate, NeverRestoresWhatIsLeftOfAFinishedUpdatesBackup) {
    PutFile(modules / L"Alpha.plugin", SignedModule({1, 0, 0}));
    Files package = newFiles;
    package["Alpha.plugin"] = BytesOf("new");
    ASSERT_EQ(Download(package), 0);
    {
        // Keeps the old plugin's file from being deleted, so its backup outlives a successful
        // update. The next start must recognise the update as finished and clear the backup
        // instead of restoring it.
        const Library loaded(modules / L"Alpha.plugin");  // can be moved, but not deleted
        EXPECT_EQ(Apply(), 0);
        ASSERT_TRUE(PathExists(modules / backup + L"\\Alpha.plugin"));
    }
    EXPECT_EQ(manager->PrepareModuleStatus(), kSuccess);
    EXPECT_TRUE(Installed(package) && Tidy());
}

TEST_F(ModuleUpdate, UndoesAnUpdateThatCannotBeMarkedAsFinished) {
    Files package = newFiles;
    package["update.committed/file"] = {};  // puts a folder where the mark belongs
    // The same code as for a file that cannot be moved: without its mark, a finished update would
    // look like a broken one at the next start.
    ASSERT_EQ(Download(package), 0);
    EXPECT_EQ(Apply(), 17);
    EXPECT_TRUE(Installed(oldFiles) && Tidy());
}

TEST_F(ModuleUpdate, KeepsABackupThatCannotBeListedWhole) {
    Put(oldFiles, backup);
    Put(newFiles);
    // A share mode of 0 keeps others from opening the folder, and the backup flag is what lets
    // CreateFileW open a folder at all. A listing then comes back empty, and taking that for an
    // empty folder would lose the old language file.
    Handle busy(CreateFileW((modules / backup + L"\\lang").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    ASSERT_THAT(FindFiles(modules / backup + L"\\lang\\*"), IsEmpty());
    manager->PrepareModuleStatus();
    EXPECT_THAT(Logged(), HasSubstr("Fail to Rollback file from folder_1"));

    busy.reset();
    manager->PrepareModuleStatus();
    EXPECT_TRUE(Installed(oldFiles) && Tidy());
}

TEST_F(ModuleUpdate, KeepsABackupForAsLongAsItCannotBeRestored) {
    Put(oldFiles, backup);
    Put(newFiles);
    Handle busy = Lock(modules / L"Alpha.dll");
    EXPECT_EQ(manager->PrepareModuleStatus(), kSuccess);
    EXPECT_THAT(Logged(), HasSubstr("Fail to Rollback file from folder_1"));
    ASSERT_EQ(Download(newFiles), 0);
    EXPECT_EQ(Apply(), 16);
    // This package leaves out the locked Alpha.dll, so the refusal can only come from the backup
    // that is still waiting.
    ASSERT_EQ(Download(Files{{"lang/en.json", BytesOf("newer")}}), 0);
    EXPECT_EQ(Apply(/*backup=*/0), 16) << "the next start would undo it";

    Restart();
    busy.reset();
    EXPECT_EQ(manager->PrepareModuleStatus(), kSuccess);
    EXPECT_TRUE(Installed(oldFiles) && Tidy());
}

}  // namespace
}  // namespace ostrivan::test
