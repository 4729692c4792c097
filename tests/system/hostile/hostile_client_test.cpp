// A local user who is no friend of the service: hostile_client.js speaks to its pipe directly, in a Node.js of its own,
// batch by batch. After each, the service still answers, the drives are as they were, nothing was written that no
// request asked for, and no secret that a request carried is in the log.
#include <algorithm>
#include <filesystem>

#include "common/access_list.h"
#include "common/files.h"
#include "common/folders.h"
#include "common/json.h"
#include "common/text.h"
#include "features/drive_details/module/glorvin.h"
#include "interfaces/feature/feature_ids.h"
#include "sim/ata/sata_drive.h"
#include "sim/nvme/nvme_drive.h"
#include "sim/portable/tcg_portable_drive.h"
#include "sim/volume.h"
#include "standins/host/service_host.h"
#include "tests/service/service_support/ui_client.h"
#include "tests/support/simulated_test.h"

namespace ostrivan::test {
namespace {

using testing::AnyOf;
using testing::HasSubstr;
using testing::Not;

constexpr char kSecret[] = "Hostile-Secret-7f3a";  // what the client puts in every password, PSID and key
constexpr DWORD kBatchLimitMs = 300'000;
constexpr uint64_t kPhotoSector = 4096;
constexpr wchar_t kOutput[] = L"hostile\\output.txt";

// What a drive holds, as far as a request could change it.
struct DriveState {
    std::string firmware;
    size_t writtenSectors;
    Bytes photo;

    bool operator==(const DriveState&) const = default;
};

class HostileClient : public SimulatedTest {
protected:
    HostileClient() {
        RemoveFile(InModuleFolder(L"Carvex.dll"));  // without update information every installed feature runs
        sim::AddVolume(systemDrive, {.letter = L'C', .usedBytes = 30 * sim::kGiB});
        for (sim::Drive* drive : computer.Drives()) EXPECT_TRUE(drive->sectors.Write(kPhotoSector, photo));
        portableDrive.LockWith("not the client's");
    }

    std::vector<DriveState> Drives() {
        std::vector<DriveState> states;
        for (sim::Drive* drive : computer.Drives())
            states.push_back({drive->firmware, drive->sectors.WrittenCount(), drive->sectors.Peek(kPhotoSector)});
        return states;
    }

    // The files below the module and data folders, without the logs, which every batch adds to, and the client's
    // output.
    static std::set<std::wstring> Files() {
        std::set<std::wstring> files;
        for (const std::wstring& folder : {std::wstring(GetModuleFolder()), GetDataFolder()}) {
            std::error_code error;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
                const std::wstring name = entry.path().wstring();
                if (entry.is_regular_file() && !Contains(ToLower(name), L"\\log") && !name.ends_with(kOutput) &&
                    !name.ends_with(L".journal"))
                    files.insert(name);
            }
        }
        return files;
    }

    // Runs one batch of the hostile client, and gives its exit code and what it printed.
    std::pair<DWORD, std::string> Run(const std::string& batch) {
        const std::wstring output = InModuleFolder(kOutput);
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, /*inherit*/ TRUE};
        Handle file(CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS, 0, nullptr));
        STARTUPINFOW startup{.cb = sizeof startup,
                             .dwFlags = STARTF_USESTDHANDLES,
                             .hStdInput = nullptr,
                             .hStdOutput = file.get(),
                             .hStdError = file.get()};
        std::wstring commandLine = L"node hostile\\hostile_client.js " + Utf8ToWide(batch);
        PROCESS_INFORMATION started{};
        if (!CreateProcessW(InModuleFolder(L"node.exe").c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                            CREATE_SUSPENDED, nullptr, GetModuleFolder(), &startup, &started))
            return {GetLastError(), "cannot start Node.js"};
        const Handle process(started.hProcess);
        const Handle thread(started.hThread);
        hostile = started.dwProcessId;
        ResumeThread(thread.get());
        file.reset();
        if (WaitForSingleObject(process.get(), kBatchLimitMs) != WAIT_OBJECT_0) TerminateProcess(process.get(), 2);
        DWORD exitCode = 0;
        GetExitCodeProcess(process.get(), &exitCode);
        return {exitCode, ReadTextFile(output).value_or("")};
    }

    const Bytes photo = RandomBytes(512);
    sim::SataDrive& systemDrive = computer.Add<sim::SataDrive>(sim::DriveSetup{.serial = "HOSTSYS01"});
    sim::NvmeDrive& nvmeDrive = computer.Add<sim::NvmeDrive>(sim::DriveSetup{.serial = "HOSTNVM02"});
    sim::TcgPortableDrive& portableDrive = computer.Add<sim::TcgPortableDrive>(sim::DriveSetup{.serial = "HOSTPRT03"});
    UiClient ui;
    // The client is another user than the interfaces; the processes that it starts are not.
    std::atomic<DWORD> hostile = 0;
    std::optional<standins::ServiceHost> host;

    void StartService() {
        ASSERT_TRUE(
            host.emplace([this](DWORD process) { return process == hostile ? UserKey() : ProcessUser(process); })
                .AwaitStartUp());
    }
};

TEST_F(HostileClient, LeavesTheServiceAnsweringAndTheComputerAsItWas) {
    StartService();
    ui.Register();
    const std::vector<DriveState> drives = Drives();
    const std::set<std::wstring> files = Files();
    for (const std::string batch :
         {"framing", "commands", "features", "order", "crowd", "silent", "stalled", "names", "instances", "squat",
          "forged", "twin", "users", "bridged", "reserved", "deserted", "runs"}) {
        SCOPED_TRACE(batch);
        const size_t probes = ui.Probes();
        if (batch == "reserved") ui.Call("unregisterName", R"({"params":{"uiMsgServerName":"OstUI"}})");
        const auto [exitCode, output] = Run(batch);
        EXPECT_EQ(exitCode, 0u) << output;
        // The interface comes back: the client, which took its name for the batch, has ended.
        if (batch == "reserved") ui.Register();
        if (batch == "forged" || batch == "twin") {
            EXPECT_EQ(ui.Probes(), probes);
        }
        // Every event of the client's refreshes reached the interface, though the client served its pipe too.
        if (batch == "twin") {
            for (int i = 0; i < 4; ++i) EXPECT_NO_THROW(ui.NextEvent("refreshDone"));
        }
        EXPECT_THAT(ui.Query("queryState")["state"].asString(), AnyOf("ready", "scanning"));
        EXPECT_EQ(Drives(), drives);
        std::vector<std::wstring> added;
        std::ranges::set_symmetric_difference(Files(), files, std::back_inserter(added));
        EXPECT_THAT(added, testing::IsEmpty());
        EXPECT_THAT(Logged(), Not(HasSubstr(kSecret)));
        // The folder that the client named for a revert's image, and an exception that its request caused.
        EXPECT_THAT(Logged(), Not(HasSubstr("HostileImage")));
        EXPECT_THAT(Logged(), Not(HasSubstr("map::at")));
    }
    // The interface, whose name the client tried to take, still hears from the service.
    ASSERT_EQ(ui.Call("refresh"), "");
    EXPECT_EQ(ui.NextEvent("refreshDone")["success"], true);
    EXPECT_FALSE(PathExists(InModuleFolder(L"OstCrashdump.mdmp")));
    EXPECT_TRUE(portableDrive.opal.IsLocked());
    // The service ends the runs that the client left going, rather than waiting for them. Should it wait, ending the
    // benchmark's program again and again ends those runs, so that the test fails rather than hangs.
    EXPECT_TRUE(ComesBackSoon([&] { host.reset(); }, [] { ProgramRuns(L"diskspd.exe", /*end=*/true); },
                              std::chrono::seconds(60)));
}

// One user asks for classification after classification, under two client names, while the first scan cannot end: only
// as many starts wait as one user may have, whatever the names, and another user's start still finds its place. A
// cancel ends them all and tells each asker whose scan or start it ends, of either user.
TEST_F(HostileClient, AUsersFloodOfClassificationsTakesOnlyItsShareAndACancelTellsEveryAsker) {
    std::atomic<const wchar_t*> user = L"S-1-5-21-7000-1001";
    ASSERT_TRUE(host.emplace([&](DWORD) { return UserOfSid(user.load()); }).AwaitStartUp());
    UiClient ours("Ours");
    ours.Register();
    user = L"S-1-5-21-7000-1002";
    UiClient theirs("Theirs");
    UiClient alsoTheirs("AlsoTheirs");
    theirs.Register();
    alsoTheirs.Register();
    const std::string guid = features::kDriveDetails.guid;
    const std::string start = R"({"DD_CMD_TYPE":5,"DD_DRIVE_LETTER":"C:\\"})";
    // Each client of a user hears the replies to all of that user's clients.
    const auto reply = [&](UiClient& client) { return ParseJson(client.Next(guid)).value()["RESP_TYPE"].asInt(); };

    computer.clock.Stop();  // no scan ends
    theirs.Push(guid, start);
    ASSERT_EQ(reply(theirs), 5);
    for (size_t i = 0; i < drive_details::kMostHeldStartsOfAUser; ++i) {
        (i % 2 ? theirs : alsoTheirs).Push(guid, start);
        ASSERT_EQ(reply(theirs), 5) << i;
    }
    alsoTheirs.Push(guid, start);
    EXPECT_EQ(reply(theirs), 9) << "the bound is their user's, not a name's";
    user = L"S-1-5-21-7000-1001";
    ours.Push(guid, start);
    EXPECT_EQ(reply(ours), 5);

    user = L"S-1-5-21-7000-1002";
    theirs.Push(guid, R"({"DD_CMD_TYPE":6})");
    EXPECT_EQ(reply(ours), 7) << "our start was ended";
    EXPECT_EQ(reply(theirs), 7);
    EXPECT_EQ(reply(theirs), 7) << "the other name's starts were ended, and the canceller is answered too";
    computer.clock.Run(1000);
}

}  // namespace
}  // namespace ostrivan::test
