// One day of a user, through everything: JavaScript, the real addon, the host, every real library, the simulated
// computer. Each step uses a feature as the user interface would, and then looks at the drive or at the disk.
// docs/features/ explains the requests and replies.
#include "common/files.h"
#include "common/folders.h"
#include "common/json.h"
#include "common/text.h"
#include "sim/ata/usb_drive.h"
#include "sim/portable/tcg_portable_drive.h"
#include "sim/volume.h"
#include "standins/diskspd/script.h"
#include "standins/host/service_host.h"
#include "standins/skorva/journal.h"
#include "tests/support/clean_handlers/clean_handlers.h"
#include "tests/support/updates/offers.h"
#include "tests/system/journey/loaded_files.h"
#include "tests/system/journey/user_interface.h"

namespace ostrivan::test {
namespace {

using namespace features;
using sim::kGiB;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;
using testing::StartsWith;
using testing::UnorderedElementsAre;

// Any faster, and the time limits of the real child processes would be too short on a busy machine.
constexpr double kClockSpeed = 4;

// Every drive gets the photo in this sector at construction. EndTheDay reads it back to see that
// no step has touched the wrong drive.
constexpr uint64_t kPhotoSector = 4096;
constexpr char kPassword[] = "open sesame";

// A file that cannot be read gives the text "missing", so the check on it fails with that word in
// its message instead of throwing.
std::string DataFile(const wchar_t* name) {
    return ReadTextFile(GetDataFolder() + L"\\" + name).value_or("missing");
}

// The steps share one computer, one service and one user interface, and later steps rest on what
// earlier ones left. The report, for example, needs the portable drive plugged in and the new
// firmware installed.
class Journey : public SimulatedTest {
protected:
    Journey() {
        computer.clock.Run(kClockSpeed);
        sim::AddVolume(systemDrive, {.letter = L'C', .usedBytes = 30 * kGiB});
        sim::AddVolume(stick, {.letter = L'E', .fileSystem = L"FAT32", .driveType = DRIVE_REMOVABLE});
        // Done while the portable drive is still plugged in and unlocked, for it too must have its
        // photo at the end.
        for (sim::Drive* drive : computer.Drives()) EXPECT_TRUE(drive->sectors.Write(kPhotoSector, photo));
        // No step gives this password again: the drive is later opened with its PSID instead.
        forgottenDrive.security.opal.EnableLocking("forgotten");
        portableDrive.LockWith(kPassword);
        portableDrive.Unplug();
        offers.AllowAllFeatures();
    }

    void StartTheDay() {
        // The service starts only here, once the drives, volumes and offers stand. Node.js has
        // been running since ui was constructed.
        ASSERT_TRUE(host.emplace().AwaitStartUp());
        EXPECT_EQ(ui.Call("amIAlreadyRunning"), "false");
        ui.Do("registerService");
        ui.Do("registerFeatModules");
        EXPECT_EQ(ui.Query("queryState")["state"], "ready");
        EXPECT_THAT(ui.Query("givePolicy")["features"], SizeIs(std::size(kAll)));
        for (const sim::Drive* drive : {&systemDrive, &workDrive}) EXPECT_EQ(PolicyOf(*drive)["authenticated"], true);
    }

    void LookAtTheDashboard() {
        {
            // The service is already running, so the value is changed under the drive's lock. The
            // block ends before the request, which has to find the drive free.
            const auto lock = oldDrive.Lock();
            // The drive keeps kelvin and the reply gives Celsius: 273 + 57 = 330 K comes back as
            // 57.
            oldDrive.controller.health.kelvin = 273 + 57;
        }
        const Json::Value disks = ui.Ask(kDashboard, R"({"HOME_CMD_TYPE":4})")["BASIC_DISKINFO"];
        // Six drives were added, but the portable one is still unplugged.
        ASSERT_THAT(disks, SizeIs(5));
        EXPECT_EQ(disks[IndexOf(workDrive)]["USED_SPACE"].asUInt64(), 20 * kGiB);
        EXPECT_EQ(disks[IndexOf(oldDrive)]["TEMPERATURE"], 57);
        EXPECT_GT(
            AskAbout(workDrive, kDashboard, R"({"HOME_CMD_TYPE":8,"DISK_INDEX":%d})")["SMARTINFO"]["SMART_ID_COUNT"],
            0);

        // The monitor then samples the drives behind all the steps that follow.
        ui.Do("setDashboadHistoryStatus", "true");
        // The acknowledgement of the command says nothing about the file, so the test polls for
        // it.
        EXPECT_TRUE(Eventually([] { return PathExists(GetDataFolder() + L"\\Hist.dat"); }));
        // The longest history that may be asked for, 100,000 buckets of a minute, reaches the interface whole.
        const Json::Value history = AskAbout(workDrive, kDashboard,
                                             R"({"HOME_CMD_TYPE":15,"DISK_INDEX":%d,"resolution":1,)"
                                             R"("from":"2024-05-01T10:00:00","to":"2024-07-09T20:40:00"})");
        // From 1 May 10:00 to 9 July 20:40 are 69 days, 10 hours and 40 minutes: 69 * 1440 + 640 =
        // 100,000 minutes.
        EXPECT_THAT(history["tempHistory"]["tempHistory"], SizeIs(100'000));
    }

    void RunABenchmark() {
        standins::DiskSpdScript diskSpd;
        diskSpd.Set("540 97000");
        const Json::Value end = AskAbout(workDrive, kBenchmark, R"({"PB_CMD_TYPE":2,"PB_DEV_INFO":{"DEVINDEX":%d,
            "options":{"vol":"D","runs":1,"range":2097152,"sr":{"bs":131072,"qd":32,"th":1},
            "sw":{"bs":131072,"qd":32,"th":1},"rr":{"bs":4096,"qd":32,"th":4},"rw":{"bs":4096,"qd":32,"th":4}}}})",
                                         4);

        // The first number of the script comes back as the speed, here for reading and below for
        // writing.
        EXPECT_EQ(end["PB_RESULT"]["PB_LATEST"]["SEQ_READ"].asDouble(), 540);
        // One run for each of the four workloads sr, sw, rr and rw, since "runs" is 1.
        EXPECT_THAT(diskSpd.Runs(), SizeIs(4));
        EXPECT_THAT(FindFiles(L"D:\\*"), IsEmpty());
        EXPECT_THAT(DataFile(L"PB\\PB_LOG.txt"), HasSubstr(workDrive.serial));
        // Another feature is asked this time, so the result must have been kept beyond the
        // benchmark's own reply.
        const Json::Value remembered = AskAbout(workDrive, kDashboard, R"({"HOME_CMD_TYPE":3,"DISK_INDEX":%d})");
        EXPECT_EQ(remembered["HOME_PB_RESULT"]["SEQ_WRITE"].asDouble(), 540);
    }

    void FindAndRecoverABadSector() {
        // The photo's direct neighbour: a recovery that wrote one sector too early would spoil the
        // photo, and EndTheDay would notice.
        constexpr uint64_t kBadSector = kPhotoSector + 1;
        {
            const auto lock = oldDrive.Lock();
            oldDrive.sectors.Damage(kBadSector);
        }
        // The first command has to report the damage, with ERR_TYPE 2. The second has to end with
        // 0 and leave the sector readable.
        EXPECT_EQ(AskAbout(oldDrive, kDiagnosis, R"({"CMD_TYPE":1,"DISK_INDEX":%d})", 1)["ERR_TYPE"], 2);
        EXPECT_EQ(AskAbout(oldDrive, kDiagnosis, R"({"CMD_TYPE":2,"DISK_INDEX":%d})", 2)["ERR_TYPE"], 0);

        EXPECT_FALSE(oldDrive.sectors.IsDamaged(kBadSector));
        EXPECT_THAT(DataFile(L"DIS\\DIS_History.txt"), HasSubstr(oldDrive.serial));
    }

    void ReserveATenthOfTheDrive() {
        const uint64_t before = work.TotalBytes();
        // The reply is not looked at, but AskAbout still takes it out of the inbox. Left there, it
        // would be taken for the answer to the next request.
        AskAbout(workDrive, kOverProvisioning, R"({"OVGP_MSG_ID":1,"OVGP_BODY":"{\"DISKINDEX\":%d}"})");
        const Json::Value reply =
            AskAbout(workDrive, kOverProvisioning,
                     R"({"OVGP_MSG_ID":2,"OVGP_BODY":"{\"DISKINDEX\":%d,\"OVG_SIZE\":10737418240}"})");

        // The body is JSON inside a JSON string, in the request as in the reply, so it is parsed a
        // second time.
        EXPECT_EQ(Parsed(reply["WEXLIN_BODY"].asString())["RESULT"], 1);
        // 10737418240 bytes are 10 GiB, a tenth of the 100 GiB that workDrive was given. The
        // volume must shrink by exactly that.
        EXPECT_EQ(work.TotalBytes(), before - 10 * kGiB);
    }

    void SeeAllThatOnThePanel() {
        const Json::Value panel = AskAbout(workDrive, kDashboard, R"({"HOME_CMD_TYPE":13,"DISK_INDEX":%d})")["panel"];
        // The reserve in percent: 10 GiB of 100 GiB. This and lastPB need the reserve and the
        // benchmark to have run before.
        EXPECT_EQ(panel["op"], 10);
        EXPECT_GT(panel["lastPB"].asInt64(), 0);

        // The dashboard asks the optimization feature for the mode, which answers through the dashboard.
        EXPECT_GT(AskAbout(oldDrive, kDashboard, R"({"HOME_CMD_TYPE":11,"DISK_INDEX":%d})")["panel"]["po"], 0);
    }

    void Optimize() {
        EXPECT_EQ(AskAbout(workDrive, kOptimization, R"({"PO_CMD_TYPE":1,"PO_DISK_INDEX":%d})", 1)["ERR_TYPE"], 0);

        // Exactly one file was made, as long as all the free space, and the next check sees it
        // gone. The free space is that of the volume already shrunk by the reserve.
        EXPECT_THAT(work.fileLengths, ElementsAre(work.FreeBytes()));
        EXPECT_THAT(FindFiles(L"D:\\*"), IsEmpty());
        EXPECT_THAT(DataFile(L"PO\\PO_LOG.txt"), HasSubstr(workDrive.serial));
    }

    void PlugInAndUnlockAPortableDrive() {
        portableDrive.Plug();
        // Nobody asked for this message: plugging in the drive brings it. The path in it is needed
        // for the unlock, so the step stops here if it is another message.
        const Json::Value arrival = ui.From(kPortable).Next();
        ASSERT_EQ(arrival["RESP_TYPE"], 14);

        Json::Value unlock = Parsed(R"({"CMD_TYPE":5,"d":"a bad guess"})");
        // The drive is named by its path and not by an index, because the service's list is
        // refreshed only further down.
        unlock["devPath"] = arrival["dev"]["path"];
        EXPECT_EQ(ui.Ask(kPortable, WriteJson(unlock), 5)["DETAIL"], 7);
        EXPECT_TRUE(portableDrive.opal.IsLocked());
        unlock["d"] = kPassword;
        // In this reply ERROR is 1 when the unlock has succeeded. The wrong guess before it must
        // have left the drive locked.
        EXPECT_EQ(ui.Ask(kPortable, WriteJson(unlock), 5)["ERROR"], 1);
        EXPECT_FALSE(portableDrive.opal.IsLocked());

        // IndexOf throws for a drive that the service does not list, so the list must take in the
        // new drive first.
        Refresh();
        const Json::Value disks = ui.Ask(kDashboard, R"({"HOME_CMD_TYPE":1})")["BASIC_DISKINFO"];
        EXPECT_EQ(disks[IndexOf(portableDrive)]["PSSD_MODE"], 3);
    }

    void RevertTheDriveWhosePasswordIsForgotten() {
        constexpr char kSecurityStates[] = R"({"DS_CMD_TYPE":0,"DS_DISK_INFO":{"DS_DEVINDEX":%d}})";
        EXPECT_EQ(AskAbout(forgottenDrive, kDataSecurity, kSecurityStates)["DS_RESULT"]["TCG"], 1);

        EXPECT_EQ(AskAbout(forgottenDrive, kPsidRevert, R"({"PR_CMD_TYPE":1,"PR_DISK_INDEX":%d})")["PR_SUPPORT"], 1);
        // AskAbout fills in nothing but the index. This request needs the PSID as well and is
        // therefore formatted here.
        const std::string revert = Format(R"({"PR_CMD_TYPE":2,"PR_DISK_INDEX":%d,"PR_PSID":"%s"})",
                                          IndexOf(forgottenDrive), sim::OpalDevice::kPsid);
        EXPECT_EQ(ui.Ask(kPsidRevert, revert)["RESP_TYPE"], 2);

        // The revert empties the whole drive, the photo included, which is why EndTheDay makes an
        // exception for this one.
        EXPECT_EQ(forgottenDrive.sectors.WrittenCount(), 0u);
        EXPECT_EQ(AskAbout(forgottenDrive, kDataSecurity, kSecurityStates)["DS_RESULT"]["TCG"], 2);
    }

    void PrepareItForHardwareEncryption() {
        const Json::Value reply =
            AskAbout(forgottenDrive, kDataSecurity,
                     R"({"DS_CMD_TYPE":1,"DS_DISK_INFO":{"DS_DEVINDEX":%d,"DS_SET_EDRIVE":true}})");

        // A result code, not a flag: 0 goes with success, and the drive itself is asked whether
        // the setting has arrived.
        EXPECT_EQ(reply["DS_RESULT"]["SET_EDRIVE"], 0);
        EXPECT_TRUE(forgottenDrive.security.eDriveSupported);
    }

    void MakeAnEraseMedium() {
        EXPECT_EQ(ui.Ask(kSecureErase, R"({"SE_CMD_TYPE":3})")["USB_LIST"][0]["USB_INFO_DRIVE"], "E:");
        // This names oldDrive as the one to erase but only prepares the stick. The photo on
        // oldDrive must survive it.
        AskAbout(oldDrive, kSecureErase,
                 R"({"SE_CMD_TYPE":4,"SE_DISK_INDEX":%d,"USB_DRV_LETTER":"E:","SE_IS_UEFI_SUPPORT":true})", 1);

        EXPECT_TRUE(PathExists(L"E:\\erase-uefi.img"));
    }

    void SeeWhatFillsTheDrive() {
        const Json::Value details = AskAbout(workDrive, kDriveDetails, R"({"DD_CMD_TYPE":1,"DD_DISK_INDEX":%d})");
        EXPECT_EQ(details["BASIC_DISKINFO"]["PARTITION_VOLUME_MAP"][0]["TOTAL_SPACE"].asUInt64(), work.TotalBytes())
            << "the volume as the reserve has left it";

        PutFile(L"D:\\Pictures\\beach.jpg", photo);
        Json::Value classify = Parsed(R"({"DD_CMD_TYPE":5,"DD_DRIVE_LETTER":"D:\\"})");
        classify["DD_DISK_INDEX"] = IndexOf(workDrive);
        // The sizes are taken from the simulated volume at this moment, so they include the
        // reserve.
        classify["DD_DRIVE_USED_SPACE"] = work.usedBytes;
        classify["DD_DRIVE_TOTAL_SPACE"] = work.TotalBytes();
        const Json::Value classified = ui.Ask(kDriveDetails, WriteJson(classify), 6);
        EXPECT_EQ(classified["ERR_TYPE"], 0);
        // The picture is the one file here: earlier steps were seen to leave D: empty, and the
        // report is written there only later.
        EXPECT_EQ(classified["CLASSIFY_RESULT"]["CLASSIFY_INFO_LIST"][0]["TOTAL_FILES_COUNT"], 1);
    }

    void CleanUpTheSystemVolume() {
        CleanHandlers handlers;
        handlers.Add(L"Temporary Files", {.bytes = 4096});
        handlers.Add(L"Recycle Bin", {.bytes = 512});
        const Json::Value found =
            AskAbout(systemDrive, kDriveDetails, R"({"DD_CMD_TYPE":2,"DD_DISK_INDEX":%d,"DD_DRIVE_LETTER":"C"})", 2);
        EXPECT_THAT(found["CLEAN_HANDLE_INFO_LIST"], SizeIs(2));
        const Json::Value purged = AskAbout(systemDrive, kDriveDetails, R"({"DD_CMD_TYPE":3,"DD_DISK_INDEX":%d,
            "CLEAN_SEL_INFO_LIST":[{"DEF_NAME":"Temporary Files","IS_STATE_FLAG":true}]})");
        // Only the selected handler counts. With the Recycle Bin purged too, it would be 4096 +
        // 512 = 4608.
        EXPECT_EQ(purged["TOTAL_GAINED_FREE_SPACE"], 4096);
        EXPECT_THAT(handlers.TakeCalls("Purge"), ElementsAre("Purge Temporary Files C:"));
    }

    void UpdateTheReportModule() {
        // The offer must be there before the refresh, after which the service is expected to list
        // it.
        const Bytes module = offers.Module(kCompatibility.name, {1, 1, 0});
        Refresh();
        EXPECT_EQ(ui.Query("getUpdates")["features"][0]["name"], kCompatibility.name);

        ui.Do("updateFeature", WriteJson(kCompatibility.name));
        // Do returns with the acknowledgement. Whether the update worked is told later, by this
        // event.
        EXPECT_EQ(ui.AwaitEvent("updateDone")["code"], 0);
        // Compared inside EXPECT_TRUE, so a mismatch does not print two whole modules.
        // ExportTheReport later uses the same feature with the new module in place.
        EXPECT_TRUE(ContentOf(InModuleFolder(L"Delvor.dll")) == module);
    }

    void UpdateTheFirmware() {
        const Bytes image = offers.Firmware(workDrive, "FRESH2");
        Refresh();
        EXPECT_EQ(ui.Query("getUpdates")["drives"][0]["serial"], workDrive.serial);

        // The command takes one argument, a list of indexes. Call puts its own brackets around it,
        // so index 1 travels as [[1]].
        ui.Do("updateFirmware", Format("[%d]", IndexOf(workDrive)));
        EXPECT_EQ(ui.AwaitEvent("updateDone")["code"], 0);
        EXPECT_TRUE(workDrive.microcode.image == image);
        // The other SATA drive must have received nothing.
        EXPECT_THAT(systemDrive.microcode.image, IsEmpty());
    }

    void ExportTheReport() {
        EXPECT_EQ(ui.Ask(kCompatibility, R"({"SC_CMD_TYPE":2,"SC_FILE_PATH":"D:\\report.txt"})")["RESP_TYPE"], 4);

        const Bytes file = ContentOf(L"D:\\report.txt");
        // The report is UTF-16, two bytes to a character, hence half the file's size as the
        // length.
        const std::string report = WideToUtf8({reinterpret_cast<const wchar_t*>(file.data()), file.size() / 2});
        EXPECT_THAT(report, AllOf(HasSubstr(oldDrive.serial), HasSubstr(portableDrive.serial), HasSubstr("FRESH2")));
    }

    void SayThankYou() {
        EXPECT_EQ(ui.Ask(kFeedback, R"({"FB_CMD_TYPE":1,"FB_SCORE":5,"FB_OPINION":"Thanks"})")["FB_RESP_TYPE"], 1);
        EXPECT_THAT(standins::ReadSkorvaJournal(),
                    testing::Contains(AllOf(StartsWith("SendFeedback"), HasSubstr("Thanks"))));
    }

    void EndTheDay() {
        // The service is told first, then the user interface ends, then the host. Only after that
        // are the drives and the log looked at, when no service is left to change them.
        ui.Do("unRegisterService");
        EXPECT_EQ(ui.Close(), 0u);
        host.reset();

        // Both sides are truth values: the photo must be there on each drive except the reverted
        // one, where it must be gone.
        for (const sim::Drive* drive : computer.Drives())
            EXPECT_EQ(drive->sectors.Peek(kPhotoSector) == photo, drive != &forgottenDrive) << drive->serial;
        // The password and the PSID both went through requests in earlier steps, so either could
        // have reached the log.
        EXPECT_THAT(Logged(), Not(HasSubstr(kPassword)));
        EXPECT_THAT(Logged(), Not(HasSubstr(sim::OpalDevice::kPsid)));
    }

    std::vector<std::string> ShippedFilesThatThisProcessNeverLoaded() const {
        std::vector<std::string> names =
            Split(ReadTextFile(InModuleFolder(L"journey\\deliverables.txt")).value(), '\n');
        // A line break at the end of the list gives an empty name, which stands for no file.
        // Libraries unloaded since then still count as loaded.
        std::erase_if(names, [&](const std::string& name) { return name.empty() || loaded.Include(Utf8ToWide(name)); });
        return names;
    }

private:
    void Refresh() {
        // The acknowledgement comes before the work is done. Without waiting for the event, a step
        // could still see the old list.
        ui.Do("refresh");
        EXPECT_EQ(ui.AwaitEvent("refreshDone")["success"], true);
    }

    // Finds the drive by its serial, the one thing that the simulation and the service both know
    // it by.
    Json::Value PolicyOf(const sim::Drive& drive) {
        const Json::Value policy = ui.Query("givePolicy");
        for (const Json::Value& entry : policy["drives"]) {
            if (entry["serial"] == drive.serial) return entry;
        }
        throw std::runtime_error("the service does not list " + drive.serial);
    }

    // Asked anew each time and never kept, so that it is the index the service uses now, even
    // after a drive has been plugged in.
    int IndexOf(const sim::Drive& drive) { return PolicyOf(drive)["diskIndex"].asInt(); }

    // The request has a %d for the drive's index.
    Json::Value AskAbout(const sim::Drive& drive, const Feature& feature, const char* request, auto... replyType) {
        // Without a reply type this takes the feature's next message, whatever it is. With one, it
        // passes over messages of other types, such as those before the end of a benchmark.
        return ui.Ask(feature, Format(request, IndexOf(drive)), replyType...);
    }

    template <class Kind>
    Kind& Add(const char* serial, uint64_t capacity = 0) {
        return computer.Add<Kind>(sim::DriveSetup{.serial = serial, .capacity = capacity});
    }

    // Declared first, so that it watches before the user interface and the service start, and goes
    // last.
    const LoadedFiles loaded;
    // Random, so that neither an empty sector nor a regular pattern can pass for it.
    const Bytes photo = RandomBytes(512);

    sim::SataDrive& systemDrive = Add<sim::SataDrive>("SYSTEM01");
    sim::SataDrive& workDrive = Add<sim::SataDrive>("WORK02", 100 * kGiB);
    sim::NvmeDrive& oldDrive = Add<sim::NvmeDrive>("OLD03", 256 * sim::kMiB);  // small enough to read it all
    sim::NvmeDrive& forgottenDrive = Add<sim::NvmeDrive>("FORGOTTEN04");
    sim::UsbDrive& stick = Add<sim::UsbDrive>("STICK05");
    sim::TcgPortableDrive& portableDrive = Add<sim::TcgPortableDrive>("PORTABLE06");
    // Must stay below workDrive: members are initialized in the order of their declaration.
    sim::Volume& work = sim::AddVolume(workDrive, {.letter = L'D', .label = L"Work", .usedBytes = 20 * kGiB});

    UpdateServer server;
    Offers offers{server};
    UserInterface ui;
    // Declared last and so destroyed first: if a step throws, the service stops while the update
    // server and the offers still exist.
    std::optional<standins::ServiceHost> host;
};

// The order matters. The panel can show the benchmark and the reserve only after both, and the
// files on D: are counted before the report is written there.
TEST_F(Journey, UsesEveryFeatureAndLeavesItsMarkOnTheRightDrive) {
    StartTheDay();
    LookAtTheDashboard();
    RunABenchmark();
    FindAndRecoverABadSector();
    ReserveATenthOfTheDrive();
    Optimize();
    SeeAllThatOnThePanel();
    PlugInAndUnlockAPortableDrive();
    RevertTheDriveWhosePasswordIsForgotten();
    PrepareItForHardwareEncryption();
    MakeAnEraseMedium();
    SeeWhatFillsTheDrive();
    CleanUpTheSystemVolume();
    UpdateTheReportModule();
    UpdateTheFirmware();
    ExportTheReport();
    SayThankYou();
    EndTheDay();

    // The addons and the clean-up helper ran in processes of their own. The other three serve only outside
    // programs, whose part caching_test and model_rules_test play.
    EXPECT_THAT(
        ShippedFilesThatThisProcessNeverLoaded(),
        UnorderedElementsAre("Lumbrek.node", "Vostrel.node", "Zammet.exe", "Jorvath.dll", "Tarvo.dll", "Hestrel.dll"));
}

}  // namespace
}  // namespace ostrivan::test
