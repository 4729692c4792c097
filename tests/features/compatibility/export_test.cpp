// The compatibility feature's report file.
#include "common/access_list.h"
#include "common/files.h"
#include "common/folders.h"
#include "common/paths.h"
#include "common/text.h"
#include "sim/ata/usb_drive.h"
#include "sim/folder_security.h"
#include "sim/nvme/nvme_drive.h"
#include "sim/sessions.h"
#include "sim/system_info.h"
#include "tests/features/compatibility/compatibility_fixture.h"
#include "tests/features/compatibility/expected_report.h"

namespace ostrivan::test {
namespace {

using testing::EndsWith, testing::HasSubstr, testing::IsEmpty;

// From the notation of expected_report.h.
std::string Lines(std::string_view sketch) {
    std::string text;
    for (const char c : sketch) {
        if (c == '\n') text += '\r';
        text += c == '|' ? '\t' : c == '~' ? ' ' : c;
    }
    return text;
}

class Report : public Compatibility {
protected:
    Report() {
        SysInfoRecord& record = sim::SystemInfoOf(computer).record;
        record.computer.userName = "Zoë";
        record.networkAdapters[0].ipAddresses.push_back("192.0.2.11");
        record.networkAdapters[0].gateways.clear();
        record.scsiControllers.clear();
        PutFile(path, "old");
    }

    std::string Export() { return AskText(ExportRequest(WideToUtf8(path))); }

    // What follows the byte-order mark, as UTF-8.
    std::string Exported() {
        EXPECT_EQ(Export(), Reply(4));
        const std::string bytes = ReadTextFile(path).value();
        EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
        const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2);
        EXPECT_EQ(text.find(L'\0'), text.npos);
        return WideToUtf8(text.substr(1));
    }

    ScratchFolder folder;
    std::wstring path = folder / L"r\xE9port.txt";
};

TEST_F(Report, ReplacesTheFileWithSmartTablesSystemAndDisks) {
    AddSataDrive().smart.attributes = {{.id = 9, .current = 99, .raw = 42}, {.id = 12, .current = 98, .raw = 7}};
    Start(L"Delvor.dll");

    EXPECT_EQ(Exported(), Lines(R"(Model Name || Model A~
ID|Description|Threshold|Current Value|Worst Value|Raw Data|Status
9|Power-on Hours|0|99|99|42|OK
12|Power-on Count|0|98|98|7|OK
)") + Lines(kExpectedSystemReport) +
                              Lines(R"(||PHYSICALDRIVE0:
|||Model Name|Model A
|||Manufacturer|Model
|||Serial Number|SA
|||Firmware Version|FA
|||Size|466GB
|||Max LBA|976773168
|||ATA Standard|ATA8-ACS
|||Word Wide Name|            1234
|||Multiple Sector|1

|||Partition1:
||||Partition Type|Primary Partition
||||Start Offset (MB)|1
||||Partition Length (MB)|1000

|||Volume D:
||||Volume Type|é
||||File System|NTFS
||||Total Size (MB)|1000
||||Used Space (MB)|500
||||Free Space (MB)|500
||||Free Percentage|50.00

)"));
}

TEST_F(Report, HasOnlyPartitionsOfAPlainUsbDiskAndNoPercentageOfNothing) {
    auto& usb = computer.Add<sim::UsbDrive>();
    sim::AddVolume(usb, {.letter = L'E', .spaceError = ERROR_NOT_READY},
                   {.type = sim::kGptLdmData, .length = 10 * sim::kMiB});
    computer.Add<sim::NvmeDrive>(
        sim::DriveSetup{.model = "N", .serial = "SN345678901234567890", .firmware = "FN345678", .capacity = 1 << 30});
    Start(L"Delvor.dll");

    EXPECT_THAT(Exported(), EndsWith(Lines(R"(|Disk Drives:
|||Partition1:
||||Partition Type|Dynamic Partition
||||Start Offset (MB)|1
||||Partition Length (MB)|10

|||Volume E:
||||Volume Type|Local Disk
||||File System|NTFS
||||Total Size (MB)|0
||||Used Space (MB)|0
||||Free Space (MB)|0
||||Free Percentage|0.00

||PHYSICALDRIVE1:
|||Model Name|N
|||Manufacturer|UNKNOWN
|||Serial Number|SN345678901234567890
|||Firmware Version|FN345678
|||Controller|Standard NVM Express Controller
|||Size|1GB
|||Max LBA|2097152

)")));
}

TEST_F(Report, DescribesAComputerWithoutDisksOrManagers) {
    Start(L"Delvor.dll");
    EXPECT_EQ(Exported(), Lines(kExpectedSystemReport));

    service.offersDiskInfo = service.offersSystemInfo = false;
    EXPECT_THAT(Exported(), HasSubstr(Lines("|Network Adapters:\n|DMI:\n")));
}

TEST_F(Report, FailsForAnUnusablePathAndLeavesWhatIsThere) {
    Start(L"Delvor.dll");
    for (const std::wstring& unusable : {std::wstring(), folder / L"missing\\report.txt", folder.Path()}) {
        EXPECT_EQ(Send(ExportRequest(WideToUtf8(unusable))), kSuccess);
        EXPECT_EQ(replies.NextText(), Reply(5));
    }
    {
        // It could be appended to, but not deleted.
        const Handle reader(
            CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, {}));
        EXPECT_EQ(Export(), Reply(5));
    }
    service.Arbiter().allowsStart = false;
    EXPECT_EQ(Export(), Reply(5));

    EXPECT_EQ(ReadTextFile(path), "old");
    EXPECT_THAT(Logged(), HasSubstr("ExportSMARTReport : Fail to create SMART report file"));
}

// The new report is written whole before it takes the old one's place.
TEST_F(Report, AFailedExportKeepsTheOldReport) {
    auto& sessions = computer.Component<sim::Sessions>();
    Start(L"Delvor.dll");
    sessions.newFilesTakeNoData = true;
    EXPECT_EQ(Export(), Reply(5));
    EXPECT_EQ(ReadTextFile(path), "old");
    EXPECT_THAT(FindFiles(folder / L"*"), testing::SizeIs(1)) << "nothing of the new report stays";
    EXPECT_THAT(Logged(), HasSubstr("ExportSMARTReport : Fail to write SMART report file"));
    sessions.newFilesTakeNoData = false;

    // Held open by a reader that lets others delete it.
    {
        const Handle reader(CreateFileW(path.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        0, {}));
        ASSERT_TRUE(reader);
        EXPECT_EQ(Export(), Reply(5));
        EXPECT_EQ(ReadTextFile(path), "old");
    }
    EXPECT_TRUE(PathExists(path));
    EXPECT_THAT(FindFiles(folder / L"*"), testing::SizeIs(1));
}

// Someone who may write beside the chosen folder puts another in its place once the export has checked it and made
// its draft there, as a re-pointed link on the way to it would. The new report goes into the folder that was checked
// or nowhere, and only where the user who asked may replace the old one.
TEST_F(Report, GoesOnlyIntoTheFolderThatWasCheckedWhateverItsPathLeadsToLater) {
    auto& sessions = computer.Component<sim::Sessions>();
    Start(L"Delvor.dll");
    const std::wstring chosen = folder / L"chosen";
    const std::wstring moved = folder / L"moved";
    ASSERT_TRUE(CreateDirectoryW(chosen.c_str(), nullptr));
    PutFile(chosen + L"\\report.txt", "old");
    const std::optional<uint64_t> checked = sim::FileIndexOf(chosen);
    ASSERT_TRUE(checked);
    sessions.afterOpen = [&](const std::wstring& path) {
        if (!path.ends_with(L".new") || PathExists(moved)) return;
        ASSERT_TRUE(MoveFileW(chosen.c_str(), moved.c_str()));
        ASSERT_TRUE(CreateDirectoryW(chosen.c_str(), nullptr));
        PutFile(chosen + L"\\report.txt", "another's");
    };
    // Wine renames and deletes an open file by the path that opened it, which leads nowhere once its folder has moved:
    // the export fails there, and its draft stays in the moved folder.
    EXPECT_EQ(AskText(ExportRequest(WideToUtf8(chosen + L"\\report.txt"))), Reply(5));
    const auto renames = sessions.Renames();
    ASSERT_EQ(renames.size(), 1u) << "the new report is renamed as the user, into the folder's handle";
    EXPECT_EQ(renames[0].folderIndex, checked);
    EXPECT_EQ(renames[0].name, L"report.txt");
    EXPECT_EQ(renames[0].user, L"user");
    EXPECT_EQ(ReadTextFile(chosen + L"\\report.txt"), "another's");
    EXPECT_THAT(FindFiles(chosen + L"\\*"), testing::SizeIs(1));
    EXPECT_EQ(ReadTextFile(moved + L"\\report.txt"), "old");
    EXPECT_THAT(Logged(), HasSubstr("Failed to replace the report, path: "));
    sessions.afterOpen = nullptr;

    // The user loses the right to change files in the folder after the check: so does the service.
    const std::wstring mine = folder / L"mine";
    ASSERT_TRUE(CreateDirectoryW(mine.c_str(), nullptr));
    PutFile(mine + L"\\report.txt", "old");
    sessions.beforeRename = [&] { sessions.foldersUsersMayNotWrite = {sim::FullLowerPath(mine)}; };
    EXPECT_EQ(AskText(ExportRequest(WideToUtf8(mine + L"\\report.txt"))), Reply(5));
    ASSERT_EQ(sessions.Renames().size(), 2u);
    EXPECT_TRUE(sessions.Renames().back().refused);
    EXPECT_EQ(ReadTextFile(mine + L"\\report.txt"), "old");
    EXPECT_THAT(FindFiles(mine + L"\\*"), testing::SizeIs(1)) << "nothing of the new report stays";

    sessions.beforeRename = nullptr;
    sessions.foldersUsersMayNotWrite.clear();
    EXPECT_EQ(AskText(ExportRequest(WideToUtf8(mine + L"\\report.txt"))), Reply(4));
    EXPECT_THAT(ReadTextFile(mine + L"\\report.txt"), testing::Optional(testing::StartsWith("\xFF\xFE")));
    EXPECT_THAT(FindFiles(mine + L"\\*"), testing::SizeIs(1));
}

TEST_F(Report, IsWrittenWithTheRightsOfTheLoggedOnUser) {
    auto& sessions = computer.Component<sim::Sessions>();
    Start(L"Delvor.dll");
    Exported();
    const auto accesses = sessions.FileAccesses();
    ASSERT_EQ(accesses.size(), 3u) << "the folder, the old report, and the new one that both steps write beside it";
    EXPECT_EQ(accesses[0].path, folder.Path() + L"\\");
    EXPECT_TRUE(accesses[1].access & DELETE) << "the user may replace the old report";
    EXPECT_EQ(accesses[2].disposition, static_cast<DWORD>(CREATE_NEW));
    for (const auto& access : accesses) EXPECT_EQ(std::tie(access.user, access.refused), std::tuple(L"user", false));
    EXPECT_EQ(accesses[1].path, path);
    EXPECT_EQ(FolderOf(accesses[2].path), folder.Path());
    EXPECT_THAT(FindFiles(folder / L"*"), testing::SizeIs(1)) << "the new report has taken the old one's place";

    // Where the user may not write, neither does the service.
    sessions.foldersUsersMayNotWrite = {ToLower(folder.Path())};
    EXPECT_EQ(Export(), Reply(5));
    EXPECT_TRUE(sessions.FileAccesses().back().refused);
    sessions.foldersUsersMayNotWrite.clear();

    const size_t before = sessions.FileAccesses().size();
    sessions.sessions[1].active = false;  // the one user has switched away
    EXPECT_EQ(Export(), Reply(5));
    sessions.sessions[1] = {};  // nobody is logged on
    EXPECT_EQ(Export(), Reply(5));
    EXPECT_EQ(sessions.FileAccesses().size(), before);
    EXPECT_THAT(Logged(), HasSubstr("Failed to get user token"));
}

TEST_F(Report, IsWrittenAsTheUserWhoAskedAndOnlyAsThatUser) {
    auto& sessions = computer.Component<sim::Sessions>();
    sessions.sessions.push_back({.user = L"other"});
    Start(L"Delvor.dll");

    service.requestSession = 2;
    Exported();
    service.requestSession = 1;
    Exported();
    const auto accesses = sessions.FileAccesses();
    ASSERT_EQ(accesses.size(), 6u) << "the folder, the old report's deletion and the file's creation, twice";
    for (size_t i = 0; i < accesses.size(); ++i) EXPECT_EQ(accesses[i].user, i < 3 ? L"other" : L"user") << i;

    // Two users, and a request that does not say whose it is: neither user's.
    service.requestSession = -1;
    EXPECT_EQ(Export(), Reply(5));
    EXPECT_EQ(sessions.FileAccesses().size(), 6u);
    EXPECT_THAT(Logged(), HasSubstr("which of them asked is not known"));
    // Nor while the other has switched away: that user's programs still run.
    sessions.sessions[2].active = false;
    EXPECT_EQ(Export(), Reply(5));
    EXPECT_EQ(sessions.FileAccesses().size(), 6u);
    // A session in which nobody is signed in.
    service.requestSession = 0;
    EXPECT_EQ(Export(), Reply(5));
    EXPECT_EQ(sessions.FileAccesses().size(), 6u);
}

// Where the host says who asked, the report is written as that user, in the user's own session, and never as the user
// of the session in which the asking program runs: a program started there as another account gets nothing written.
TEST_F(Report, IsWrittenAsTheUserThatTheHostNamesAndNeverAsAnotherOfTheSameSession) {
    auto& sessions = computer.Component<sim::Sessions>();
    sessions.sessions[1].sid = L"S-1-5-21-7000-1001";
    sessions.sessions.push_back({.user = L"other", .sid = L"S-1-5-21-7000-1002"});
    Start(L"Delvor.dll");

    service.requestSession = 1;
    service.requestUser = UserOfSid(L"S-1-5-21-7000-1002");  // other's program, on user's desktop
    Exported();
    service.requestUser = UserOfSid(L"S-1-5-21-7000-1001");
    Exported();
    const auto accesses = sessions.FileAccesses();
    ASSERT_EQ(accesses.size(), 6u) << "the folder, the old report's deletion and the file's creation, twice";
    for (size_t i = 0; i < accesses.size(); ++i) EXPECT_EQ(accesses[i].user, i < 3 ? L"other" : L"user") << i;

    // A user signed in nowhere, whatever the session of the program that asked.
    service.requestUser = UserOfSid(L"S-1-5-21-7000-1003");
    EXPECT_EQ(Export(), Reply(5));
    sessions.sessions[2].active = false;  // other has switched away
    service.requestUser = UserOfSid(L"S-1-5-21-7000-1002");
    EXPECT_EQ(Export(), Reply(5));
    EXPECT_EQ(sessions.FileAccesses().size(), 6u);
    EXPECT_THAT(Logged(), HasSubstr("The user who asked is signed in in no active session"));
    service.requestUser = {};
}

TEST_F(Report, NeverGoesToADeviceAStreamOrThroughALink) {
    auto& sessions = computer.Component<sim::Sessions>();
    Start(L"Delvor.dll");
    const std::wstring refused[] = {path + L":hidden",
                                    folder / L"NUL",
                                    folder / L"com1.txt",
                                    folder / L"COM0",
                                    folder / L"com\u00B9",
                                    folder / L"LPT\u00B2.txt",
                                    folder / L"lpt\u00B3 .log",
                                    folder / L"CONOUT$",
                                    L"\\\\.\\PhysicalDrive0",
                                    L"\\\\?\\" + path,
                                    L"//./C:",
                                    L"report.txt",
                                    L"C:report.txt",
                                    folder.Path() + L"\\",
                                    InModuleFolder(L"report_link\\report.txt")};
    for (const std::wstring& unusable : refused) {
        EXPECT_EQ(AskText(ExportRequest(WideToUtf8(unusable))), Reply(5)) << WideToUtf8(unusable);
    }
    EXPECT_THAT(sessions.FileAccesses(), IsEmpty()) << "nothing was opened or deleted";
    EXPECT_FALSE(PathExists(InModuleFolder(L"report_target\\report.txt")));
    EXPECT_EQ(ReadTextFile(path), "old");
    EXPECT_THAT(Logged(), HasSubstr("The report path is refused, path: "));

    // A file that is a link of either kind, which the old report's deletion would once have gone through.
    const std::wstring outside = InModuleFolder(L"report_target\\outside.txt");
    const std::wstring other = folder / L"other.txt";
    PutFile(other, "other");
    ASSERT_TRUE(CreateHardLinkW((folder / L"hard.txt").c_str(), other.c_str(), nullptr));
    for (const std::wstring& link : {InModuleFolder(L"report_file_link"), folder / L"hard.txt"}) {
        EXPECT_EQ(AskText(ExportRequest(WideToUtf8(link))), Reply(5)) << WideToUtf8(link);
    }
    EXPECT_EQ(ReadTextFile(outside), "outside");
    EXPECT_EQ(ReadTextFile(other), "other");
    EXPECT_EQ(ReadTextFile(folder / L"hard.txt"), "other");

    // A drive letter that stands for a folder elsewhere, as a mapped or substituted one does.
    AddSataDrive();
    service.Scan();
    EXPECT_EQ(AskText(ExportRequest("D:\\report.txt")), Reply(4));
    EXPECT_EQ(sessions.FileAccesses().end()[-2].path, L"D:\\report.txt");
    EXPECT_TRUE(PathExists(L"D:\\report.txt"));

    // A path that goes up and down again is written under its plain name.
    EXPECT_EQ(AskText(ExportRequest(WideToUtf8(folder / L"sub\\..\\r\xE9port.txt"))), Reply(4));
    EXPECT_EQ(sessions.FileAccesses().end()[-2].path, path);
}

}  // namespace
}  // namespace ostrivan::test
