#include "linux/system/system_info.h"

#include "tests/linux/support/tool_fixture.h"

namespace ostrivan {
namespace {

namespace fs = std::filesystem;

using Files = ScratchFixture;

TEST_F(Files, DeletingAFolderRemovesLinksButNotWhatTheyPointTo) {
    for (const char* name : {"kept", "doomed", "doomed/inner"}) {
        ASSERT_TRUE(SystemInfo::CreateFolder(folder / name));
        WriteFile(std::string(name) + "/file", {1});
    }
    fs::create_directory_symlink(folder / "kept", folder / "doomed/inner/link");

    EXPECT_FALSE(SystemInfo::DeleteFolderWithContents(folder / "doomed/inner/link/"));
    EXPECT_TRUE(SystemInfo::DeleteFolderWithContents(folder / "doomed/"));
    EXPECT_FALSE(SystemInfo::IsDirExists((folder / "doomed").c_str()));
    EXPECT_TRUE(SystemInfo::IsFileExists((folder / "kept/file").c_str()));
    EXPECT_FALSE(SystemInfo::DeleteFolderWithContents(folder / "doomed"));
}

TEST_F(Files, ACopyIsWholeOrReportedAsFailed) {
    for (size_t size : {0, 1, 20'000}) {
        WriteFile("source", Bytes(size, 'x'));
        EXPECT_TRUE(SystemInfo::CopyFile(folder / "source", folder / "copy"));
        EXPECT_EQ(fs::file_size(folder / "copy"), size);
    }
    WriteFile("source", {1});
    EXPECT_FALSE(SystemInfo::CopyFile(folder / "source", "/dev/full"));
    EXPECT_FALSE(SystemInfo::CopyFile(folder / "missing", folder / "copy"));
    EXPECT_FALSE(SystemInfo::CopyFile(folder / "source", folder / "./source"));
    EXPECT_EQ(fs::file_size(folder / "source"), 1U);
}

TEST(Paths, TheFolderOfAProgramEndsAtItsLastSlash) {
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/tool/eraser", "/opt/tool/"},
        {"./eraser", "./"},
        {"/eraser", "/"},
        {"dir/", "dir/"},
        {"eraser", ""},
        {nullptr, ""},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(SystemInfo::GetCurrentDirectory(path), expected);
    }
}

TEST(Texts, ReplacingNeverLooksAtWhatItInserted) {
    std::string text = "a-a";
    EXPECT_EQ(SystemInfo::ReplaceStr(text, "a", "aa"), "aa-aa");
    EXPECT_EQ(SystemInfo::ReplaceStr(text, "", "b"), "aa-aa");
}

}  // namespace
}  // namespace ostrivan
