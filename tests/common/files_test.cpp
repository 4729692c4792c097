/*
 * Exercises the file helpers on real files: module folders, listing, opening, replacing, removing
 * trees and renaming through handles. The fixture gives every test a scratch folder and the path
 * of one file in it, which the test creates if it needs it. Several tests hold a handle open in an
 * inner block to make an operation fail, then let it go and look at what is left. Where a link or
 * an open handle matters, the outcome is judged by the files that remain as well as by the return
 * value.
 */
#include "common/files.h"

#include "common/folders.h"
#include "common/library.h"
#include "common/plain_files.h"
#include "tests/support/simulated_test.h"

namespace ostrivan {
namespace {

class Files : public test::SimulatedTest {
protected:
    test::ScratchFolder folder;
    // Built from the folder, so it has to be declared after it. Nothing exists at this path until
    // a test puts it there.
    const std::wstring file = folder / L"file";
};

TEST_F(Files, EachLibraryHasItsOwnModuleFolder) {
    const Library probe(InModuleFolder(L"probe\\FolderProbe.dll"));
    // The function runs inside the probe library and must answer with that library's folder, while
    // the same call made from the test gives the program's.
    EXPECT_STREQ(probe.Find<const wchar_t*()>("ProbeModuleFolder")(), L"C:\\Ostrivan\\probe");
    EXPECT_STREQ(GetModuleFolder(), L"C:\\Ostrivan");
    EXPECT_FALSE(Library(L"version.dll")) << "a bare name must not reach the search path";
}

TEST_F(Files, TheFinderListsDotEntriesAndSizes) {
    test::PutFile(file, "12345");
    FileFinder finder;
    const auto* search = finder.First(folder.Path());
    std::vector<std::wstring> listed;
    while (const auto* entry = finder.Next(search)) listed.push_back(entry->name + std::to_wstring(entry->sizeLow));
    // Each entry is its name followed by its size, so the folder itself appears as ".0" and the
    // file of five bytes as "file5".
    EXPECT_THAT(listed, testing::ElementsAre(L".0", L"..0", L"file5"));
    // 261 characters are more than MAX_PATH, 260, and the search is refused with null.
    EXPECT_EQ(finder.First(std::wstring(261, L'a')), nullptr);
}

TEST_F(Files, OpeningAnewTruncatesAndShutsOthersOut) {
    test::PutFile(file, "12345");
    EXPECT_FALSE(OpenFileForMode(file, {FileAccess::kRead, FileDisposition{3}}));
    const Handle handle = OpenFileForMode(file, {FileAccess{1}, FileDisposition{2}});
    // The five bytes put there before are gone as soon as the file is open, before anything is
    // written.
    EXPECT_EQ(FileSize(handle.get()), 0u);
    EXPECT_FALSE(OpenFileForMode(file, kReadExisting));
    EXPECT_EQ(WriteToFile(handle.get(), "abc", 3), 3);
    // A failed write gives -1, which cannot be mistaken for a count of bytes written.
    EXPECT_EQ(WriteToFile(nullptr, "abc", 3), -1);
}

TEST_F(Files, AFailedReplacementKeepsTheOldContentAndLeavesNoDraft) {
    ASSERT_TRUE(ReplaceFileContent(file, "first"));
    ASSERT_TRUE(ReplaceFileContent(file, "second"));
    {
        // While this handle is open the file cannot be replaced. The block closes it before the
        // content is read back.
        const Handle inUse = OpenFileForMode(file, kReadExisting);
        EXPECT_FALSE(ReplaceFileContent(file, "third"));
    }
    EXPECT_EQ(ReadTextFile(file), "second");
    // One entry means that the draft of the failed attempt has been removed too. The dot entries
    // are not counted by FindFiles.
    EXPECT_EQ(FindFiles(folder / L"*").size(), 1u);
}

TEST_F(Files, RemovingATreeTakesReadOnlyFilesAndReportsWhatStays) {
    test::PutFile(folder / L"tree\\a\\read-only", "x");
    // Windows refuses to delete a file with this attribute, so it has to be taken off first.
    SetFileAttributesW((folder / L"tree\\a\\read-only").c_str(), FILE_ATTRIBUTE_READONLY);
    test::PutFile(folder / L"tree\\b\\in use", "x");
    {
        const Handle inUse = OpenFileForMode(folder / L"tree\\b\\in use", kReadExisting);
        EXPECT_FALSE(RemoveTree(folder / L"tree"));
        // One file that cannot go does not stop the rest: the branch beside it has been removed
        // although the call reports failure.
        EXPECT_FALSE(PathExists(folder / L"tree\\a"));
    }
    EXPECT_TRUE(RemoveTree(folder / L"tree"));
    EXPECT_FALSE(PathExists(folder / L"tree"));
}

TEST_F(Files, RemovingATreeDoesNotEnterALink) {
    // Wine cannot make a link, but shows the host's as a reparse point; the build puts this one beside the test.
    const std::wstring tree = InModuleFolder(L"linked\\tree");
    ASSERT_TRUE(GetFileAttributesW((tree + L"\\link").c_str()) & FILE_ATTRIBUTE_REPARSE_POINT);
    // Written through the link, the file really lies in linked\target, which is where the last
    // check looks for it.
    test::PutFile(tree + L"\\link\\precious", "x");
    // A second link is named "twin ". Asked about that name, Windows describes this ordinary folder.
    test::PutFile(tree + L"\\twin\\in use", "x");
    const Handle inUse = OpenFileForMode(tree + L"\\twin\\in use", kReadExisting);
    // The file held open in "twin" keeps the tree from going completely, so the result tells
    // nothing about the link and is not looked at.
    RemoveTree(tree);
    EXPECT_TRUE(PathExists(InModuleFolder(L"linked\\target\\precious")));
}

TEST_F(Files, OnlyANameThatStaysInItsFolderIsPlain) {
    // These come close to reserved names without being one: the device numbers end at COM9, and a
    // device name counts when it stands before the first dot, not after it.
    for (const wchar_t* name : {L"Pallux 1.2.dll", L"console.log", L"COM10", L"a.nul"}) {
        EXPECT_TRUE(IsPlainFileName(name)) << name;
    }
    // Blanks at the end of a name or before its extension do not hide what it means: ".. " still
    // leads upwards and "con .txt" is still the device.
    for (const wchar_t* name :
         {L"", L".", L"..", L".. ", L"a\\b", L"a/b", L"C:x", L"*.dll", L"a\nb", L"NUL", L"con .txt", L"Com1.bin"}) {
        EXPECT_FALSE(IsPlainFileName(name)) << name;
    }
}

// The folder is the handle's, not a path: a file can be given a name in a folder other than its own, and never one that
// leads out of that folder.
TEST_F(Files, ARenameGivesAPlainNameInTheOpenFolder) {
    const std::wstring other = folder / L"other";
    ASSERT_TRUE(CreateDirectoryW(other.c_str(), nullptr));
    test::PutFile(other + L"\\report.txt", "old");
    const Handle target = OpenFolderFor(OpenWithOwnRights, other);
    ASSERT_TRUE(target);
    Handle draft = CreatePlainFile(OpenWithOwnRights, OpenFolderFor(OpenWithOwnRights, folder.Path()).get(),
                                   folder / L"draft", GENERIC_WRITE, 0);
    ASSERT_TRUE(draft);
    ASSERT_TRUE(WriteAll(draft.get(), ByteView::Of(std::string_view("new"))));

    // Besides paths and devices, a name with a colon is refused, as it would address a stream of
    // the file and not a file in the folder.
    for (const wchar_t* name : {L"", L"..", L"..\\report.txt", L"sub\\report.txt", L"report.txt:hidden", L"NUL"}) {
        EXPECT_FALSE(RenameIntoFolder(draft.get(), target.get(), name)) << name;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME)) << name;
    }
    EXPECT_FALSE(RenameIntoFolder(draft.get(), nullptr, L"report.txt"));
    // None of the refused attempts has moved the draft.
    EXPECT_TRUE(PathExists(folder / L"draft"));

    ASSERT_TRUE(RenameIntoFolder(draft.get(), target.get(), L"report.txt"));
    // The draft is still open for writing, which could keep the next line from opening the file,
    // so its handle is closed first.
    draft.reset();
    EXPECT_EQ(ReadTextFile(other + L"\\report.txt"), "new");
    EXPECT_FALSE(PathExists(folder / L"draft"));
    // The old report.txt has been replaced; a second entry beside it would show up here.
    EXPECT_THAT(FindFiles(other + L"\\*"), testing::SizeIs(1));
}

}  // namespace
}  // namespace ostrivan
