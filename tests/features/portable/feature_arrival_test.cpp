#include "common/access_list.h"
#include "common/files.h"
#include "common/folders.h"
#include "common/log.h"
#include "common/process.h"
#include "common/request_context.h"
#include "log/logger/line_budget.h"
#include "sim/disk_attributes.h"
#include "sim/sessions.h"
#include "tests/features/portable/feature_fixture.h"

namespace ostrivan::test {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr int kArrived = 11;
constexpr int kLeft = 12;

class RunningUserInterface {
public:
    RunningUserInterface() {
        process_ = StartProcess(InModuleFolder(L"VelmoraOstrivan.exe").c_str(), L"ui --stay");
        EXPECT_TRUE(process_);
    }
    ~RunningUserInterface() {
        TerminateProcess(process_.get(), 0);
        WaitForSingleObject(process_.get(), INFINITE);
    }

private:
    Handle process_;
};

// An NVMe drive is known by its controller.
std::string PathOf(const sim::Drive& drive) {
    return WideToAnsi(drive.tree.back().node.interfacePaths.front());
}

class Arrival : public PortableFeatureTest {
protected:
    Arrival() { sendsOfItsOwnAccord = true; }  // what it finds of an arrival is for anyone

    void Notify(int notice, const std::string& path) {
        Json::Value request;
        request["CMD_TYPE"] = notice;
        request["devpath"] = ToUpper(path);
        Send(WriteJson(request));
    }

    int DoByPath(int command, const std::string& path, const char* password = "") {
        Json::Value request;
        request["CMD_TYPE"] = command;
        request["devPath"] = ToUpper(path);
        request["d"] = password;
        return Outcome(Ask(WriteJson(request)));
    }

    void ExpectEvent(int kind, const sim::Drive& drive) {
        const Json::Value event = replies.Next();
        EXPECT_EQ(event["RESP_TYPE"], kind);
        EXPECT_EQ(event["ERROR"], 0);
        EXPECT_EQ(event["DETAIL"], 255);
        EXPECT_EQ(Trim(event["dev"]["mn"].asString()), drive.model);
        EXPECT_EQ(Trim(event["dev"]["sn"].asString()), drive.serial);
        EXPECT_EQ(event["dev"]["path"], PathOf(drive));
    }

    // The arguments that the user interface is started with for the drive, one a line.
    std::string ArgumentsFor(const sim::Drive& drive) {
        const ScratchFolder folder;
        const std::wstring record = folder / L"arguments.txt";
        SetEnvironmentVariableW(L"OSTRIVAN_UI_RECORD", record.c_str());
        Notify(kArrived, PathOf(drive));
        EXPECT_TRUE(Eventually([&] { return ReadTextFile(record).has_value(); }));
        // The program's file cannot be written while it runs, and the next arrival must not find it running.
        const std::wstring program = InModuleFolder(L"VelmoraOstrivan.exe");
        EXPECT_TRUE(Eventually([&] { return !!OpenFileForMode(program, {FileAccess::kWrite, {}}); }));
        return ReadTextFile(record).value_or("");
    }

    sim::Sessions& sessions = computer.Component<sim::Sessions>();
};

template <class Drive>
class ArrivalOfEveryDrive : public Arrival {};
TYPED_TEST_SUITE(ArrivalOfEveryDrive, PortableDrives);

TYPED_TEST(ArrivalOfEveryDrive, IsAnnouncedUnlockedByItsPathAndForgottenWhenItLeaves) {
    const RunningUserInterface ui;
    this->Start(L"Ombrel.dll");
    auto& drive = this->computer.template Add<TypeParam>();
    drive.LockWith("word");

    this->Notify(kArrived, PathOf(drive));
    this->ExpectEvent(14, drive);
    EXPECT_EQ(this->DoByPath(5, PathOf(drive), "word"), TestFixture::kDone);

    drive.Unplug();
    this->Notify(kLeft, PathOf(drive));
    this->ExpectEvent(12, drive);
    EXPECT_EQ(this->DoByPath(2, PathOf(drive)), 3);
    EXPECT_THAT(this->sessions.Starts(), IsEmpty());
}

TEST_F(Arrival, AnnouncesEachModeInOrderAndSkipsWhatCannotBeRead) {
    const RunningUserInterface ui;
    Start(L"Ombrel.dll");
    auto& fresh = computer.Add<sim::TcgPortableDrive>();
    auto& unlocked = computer.Add<sim::TcgPortableDrive>();
    auto& broken = computer.Add<sim::TcgPortableDrive>();
    auto& foreign = computer.Add<sim::UsbDrive>();
    auto& open = computer.Add<sim::TcgPortableDrive>();
    unlocked.SetPassword("word");
    broken.MakeFactoryFresh();
    open.SetName("Ann");

    for (const sim::Drive* drive : computer.Drives()) Notify(kArrived, PathOf(*drive));
    ExpectEvent(13, fresh);
    ExpectEvent(25, open);
    EXPECT_EQ(DoByPath(2, PathOf(unlocked)), kDone);
    EXPECT_EQ(DoByPath(2, PathOf(broken)), 3);
    EXPECT_THAT(Logged(), HasSubstr("Failed to check status, path: " + PathOf(broken)));
    EXPECT_EQ(foreign.RequestCount(), 0);
}

// The scan runs on a thread of its own, for whom each arrival is: what it logs of a client's notice counts against
// that client's user, so that a client that floods the log with notices takes only its own budget.
TEST_F(Arrival, WhatTheScanLogsOfAClientsNoticeCountsForThatClientsUser) {
    const RunningUserInterface ui;
    Start(L"Ombrel.dll");
    auto& broken = computer.Add<sim::TcgPortableDrive>();
    auto& fresh = computer.Add<sim::TcgPortableDrive>();
    broken.MakeFactoryFresh();
    service.requestSession = 1;
    service.requestUser = UserOfSid(L"S-1-5-21-10-20-30-7001");
    {
        const BindRequest asked(service.Asker(kAsker));
        for (uint64_t i = 0; i < 2 * logger::LineBudget::kLinesAMinute; ++i) LOG_INFO(L"A line of the user's, " << i);
    }
    Notify(kArrived, PathOf(broken));
    Notify(kArrived, PathOf(fresh));
    ExpectEvent(13, fresh);  // the scan, on its own thread, has passed the broken drive
    EXPECT_THAT(Logged(), Not(HasSubstr("Failed to check status, path: "))) << "held back for the user";

    // A minute on, what was held back is counted for the user, never written as anyone else's.
    const auto counts = [&] {
        return std::ranges::count_if(Split(Logged(), '\n'), [](const std::string& line) {
            return Contains(line, " more over the budget since the last)");
        });
    };
    const auto before = counts();
    computer.clock.Advance(logger::LineBudget::kInterval);
    LOG_INFO(L"A minute later");
    EXPECT_EQ(counts(), before + 1);
    EXPECT_THAT(Logged(), Not(HasSubstr("Failed to check status, path: ")));
}

TEST_F(Arrival, LeavesTheServiceFreeToUnloadTheStorageLibraries) {
    const RunningUserInterface ui;
    Start(L"Ombrel.dll");
    auto& drive = computer.Add<sim::TcgPortableDrive>();
    Notify(kArrived, PathOf(drive));
    ExpectEvent(13, drive);
    Unload();

    // While the service holds the libraries, the scan's own unloading has logged that they stayed.
    const size_t before = Logged().size();
    EXPECT_EQ(service.GetKivManager()->UnloadComponents(), 1);
    EXPECT_THAT(Logged().substr(before), testing::Not(HasSubstr("Failed to unload gle[")));
}

TEST_F(Arrival, APathMeansTheDriveThatArrivedLast) {
    const RunningUserInterface ui;
    Start(L"Ombrel.dll");
    auto& first = computer.Add<sim::TcgPortableDrive>();
    const std::string path = PathOf(first);
    Notify(kArrived, path);
    ExpectEvent(13, first);

    // The drive is back under another number, and its old one is another disk's.
    auto& second = computer.Add<sim::TcgPortableDrive>();
    std::swap(first.tree.front().node.interfacePaths, second.tree.front().node.interfacePaths);
    second.LockWith("word");
    Notify(kArrived, path);
    ExpectEvent(14, second);
    EXPECT_EQ(DoByPath(5, path, "word"), kDone);
    EXPECT_EQ(first.Component<sim::DiskAttributes>().current, 0u);

    Notify(kLeft, path);
    ExpectEvent(12, second);
    EXPECT_EQ(DoByPath(2, path), 3);
}

TEST_F(Arrival, ADriveThatNeverArrivedLeavesWithWhatIsKnownOfIt) {
    auto& drive = computer.Add<sim::TcgPortableDrive>();
    Start(L"Ombrel.dll");
    Notify(kLeft, PathOf(drive));
    ExpectEvent(12, drive);

    Notify(kLeft, "ven_nvme&prod_velmora_portable");
    EXPECT_EQ(replies.Next()["dev"], Parsed(R"({"mn":"","path":"ven_nvme&prod_velmora_portable","sn":""})"));
    for (const char* path : {"ven_nvme", "ven_velmora&prod_unknown", ""}) Notify(kLeft, path);
    EXPECT_THAT(replies.TakeAll(), IsEmpty());
}

TEST_F(Arrival, StartsTheUserInterfaceWithOneArgumentForADriveThatNeedsIt) {
    Start(L"Ombrel.dll");
    auto& locked = computer.Add<sim::TcgPortableDrive>();
    locked.LockWith("word");
    const std::string argument = "/PSSD_UNLOCK_SEQ;" + PathOf(locked) + ";" + locked.model;
    EXPECT_THAT(ArgumentsFor(locked), testing::StartsWith(argument));
    EXPECT_THAT(WideToAnsi(sessions.Starts().at(0).commandLine), testing::StartsWith(" \"" + argument));

    // As long as the field, so that it ends with the backslashes.
    auto& hostile =
        computer.Add<sim::TcgPortableDrive>(sim::DriveSetup{.model = "Velmora Portable SSD R45\" --inspect \"a\\\\"});
    EXPECT_EQ(ArgumentsFor(hostile),
              "/PSSD_INIT_SETUP_SEQ;" + PathOf(hostile) + ";Velmora Portable SSD R45 --inspect a\\\\\n");

    locked.opal.tables.mbrEnabled = false;
    Notify(kArrived, PathOf(locked));
    Unload();
    EXPECT_EQ(sessions.Starts().size(), 2u) << "not for a drive without a password";
    EXPECT_THAT(replies.TakeAll(), IsEmpty());
}

}  // namespace
}  // namespace ostrivan::test
