// From JSON requests through the real helper program to COM handlers.
#include <future>

#include "common/json.h"
#include "common/text.h"
#include "interfaces/feature/feature_ids.h"
#include "sim/sessions.h"
#include "tests/features/drive_details/details_fixture.h"
#include "tests/support/clean_handlers/clean_handlers.h"

namespace ostrivan {
namespace {

using namespace std::chrono_literals;
using test::CleanHandlers;
using test::CleanHelperLog;
using test::Parsed;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Without a display Wine makes windows only with this driver, which must be chosen before any window is looked for.
[[maybe_unused]] const bool kWindowsCanBeMade =
    RegistryKey::Create(HKEY_CURRENT_USER, L"Software\\Wine\\Drivers").WriteText(L"Graphics", L"null");

// Registers handlers in the registry through CleanHandlers, drives them with JSON requests, and
// checks both the replies and the calls that the handlers recorded. Scan() starts the helper
// program that Purge() and ShowSettings() then talk to, so a test calls it first unless it wants
// them to fail.
class DiskClean : public test::DriveDetailsTest {
protected:
    // The letters go into the JSON as they are, so odd lists such as "D:;;C;" reach the feature
    // unchanged.
    Json::Value Scan(const std::string& letters = "C") {
        return Ask(R"({"DD_CMD_TYPE":2,"DD_DRIVE_LETTER":")" + letters + "\"}");
    }

    // The names that a scan offers; one with a settings button ends in "...".
    std::vector<std::string> Offered(const std::string& letters = "C") {
        const Json::Value reply = Scan(letters);
        EXPECT_EQ(reply["ERR_TYPE"], 0);
        std::vector<std::string> names;
        for (const Json::Value& handler : reply["CLEAN_HANDLE_INFO_LIST"]) {
            names.push_back(handler["DEF_NAME"].asString() + (handler["IS_VIEW_BTN"].asBool() ? "..." : ""));
        }
        return names;
    }

    // Selects exactly the given names. It does not check that a scan offered them, which lets
    // tests ask for what they should not get.
    Json::Value Purge(const std::vector<std::string>& names) {
        Json::Value request = Parsed(R"({"DD_CMD_TYPE":3,"DD_DISK_INDEX":0})");
        for (const std::string& name : names) {
            // append() returns a reference to the element just added, so the name lands in the
            // list and not in a temporary.
            request["CLEAN_SEL_INFO_LIST"].append(Parsed(R"({"IS_STATE_FLAG":true})"))["DEF_NAME"] = name;
        }
        return Ask(WriteJson(request));
    }

    Json::Value ShowSettings(const std::string& name) {
        return Ask(R"({"DD_CMD_TYPE":4,"DD_DISK_CLEAN_NAME":")" + name + "\"}");
    }

    CleanHandlers handlers;
};

TEST_F(DiskClean, PurgesWhatIsSelectedAndNothingElseThenEndsTheHelper) {
    handlers.Add(L"Temporary Files", {.bytes = 4096,
                                      .priority = 100,
                                      .preCleanupCommand = CleanHandlers::Command(L"0 before"),
                                      .cleanupCommand = CleanHandlers::Command(L"0 after")});
    // Compared as text, so the order of the members and the closing newline are checked as well.
    EXPECT_EQ(AskText(R"({"DD_CMD_TYPE":2,"DD_DRIVE_LETTER":"C"})"),
              R"({"CLEAN_HANDLE_INFO_LIST":[{"BYTES_USED":4096,"DEF_NAME":"Temporary Files","DESCRIPTION":"",)"
              R"("DISP_NAME":"","IS_STATE_FLAG":false,"IS_VIEW_BTN":false,"PRIORITY":100,"VOL_CLEAN_SIZE_INFO_LIST":)"
              R"([{"BYTES_USED":4096,"VOLUME_LETTER":"C:"}]}],"DD_DRIVE_LETTER":"C","ERR_TYPE":0,"RESP_TYPE":2})"
              "\n");

    // Marked as selected beforehand; the purge below must reset this to 0, since its request does
    // not select the handler.
    handlers.Add(L"DownloadsFolder", {.bytes = 7}).WriteNumber(L"StateFlags", 1);
    handlers.Add(L"Recycle Bin", {.bytes = 9});
    handlers.Add(L"Somebody's Files", {.bytes = 11});
    // "Somebody's Files" is registered like the others but is not among the handlers the feature
    // knows, so it is left out.
    EXPECT_THAT(Offered(), ElementsAre("Temporary Files", "DownloadsFolder", "Recycle Bin..."));
    // Drops the calls made by the scans, so that the next TakeCalls() shows the purge alone.
    handlers.TakeCalls();

    // Of these five entries the last alone is purged. The others are null, lack a name, lack the
    // flag, or name a handler that was not offered; none of them makes the request fail.
    EXPECT_EQ(AskText(R"({"DD_CMD_TYPE":3,"DD_DISK_INDEX":0,"CLEAN_SEL_INFO_LIST":[null,{"IS_STATE_FLAG":true},
                          {"DEF_NAME":"DownloadsFolder"},{"DEF_NAME":"Somebody's Files","IS_STATE_FLAG":true},
                          {"DEF_NAME":"Temporary Files","IS_STATE_FLAG":true}]})"),
              "{\"ERR_TYPE\":0,\"RESP_TYPE\":3,\"TOTAL_GAINED_FREE_SPACE\":4096}\n");
    // The order matters: the command before the clean-up runs ahead of the measuring and the
    // purge, and the one after it follows the purge.
    EXPECT_THAT(handlers.TakeCalls(),
                ElementsAre("Initialize Temporary Files C:", R"("C:\Ostrivan\CleanStep.exe" 0 before)",
                            "GetSpaceUsed Temporary Files C:", "Purge Temporary Files C:",
                            R"("C:\Ostrivan\CleanStep.exe" 0 after)", "Deactivate Temporary Files C:"));
    EXPECT_EQ(handlers.Key(L"Temporary Files").ReadNumber(L"StateFlags"), 1u);
    EXPECT_EQ(handlers.Key(L"DownloadsFolder").ReadNumber(L"StateFlags"), 0u);
    // The details must show the new free space: 9 GiB plus the 4096 bytes just purged.
    EXPECT_EQ(Details()["PARTITION_VOLUME_MAP"][0]["FREE_SPACE"].asUInt64(), kTotalBytes - kUsedBytes + 4096);

    // The helper ends by itself after a purge, so the settings request below finds none and fails.
    EXPECT_TRUE(test::Eventually([] { return CleanHelperLog().ends_with("Application exit!!!\n"); }));
    EXPECT_EQ(ShowSettings("Temporary Files"), Parsed(R"({"ERR_TYPE":1,"RESP_TYPE":4})"));
    // The selection was stored in StateFlags, so a fresh helper offers the handler as already
    // selected.
    EXPECT_EQ(Scan()["CLEAN_HANDLE_INFO_LIST"][0]["IS_STATE_FLAG"], true);
}

TEST_F(DiskClean, OffersUsableHandlersByPriority) {
    // Button text without a "display" text gives no button; BranchCache below has both and gets
    // one.
    handlers.Add(L"Windows Error Reporting Files", {.priority = 5}).WriteText(L"AdvancedButtonText", L"no display");
    // The same priority as the handler above, added later but expected ahead of it: a tie does not
    // follow the order of adding.
    handlers.Add(L"Windows ESD installation files", {.priority = 5, .initResult = S_FALSE});
    // Read as a signed number this priority would be negative and come last; it has to come first.
    handlers.Add(L"Update Cleanup", {.priority = 0x80000000}).WriteText(L"PropertyBag", test::kCleanHandlerClass);
    // A priority may also be stored as binary, here in two bytes that read as 6, which puts
    // Language Pack ahead of the two with 5.
    const BYTE six[] = {6, 0};
    RegSetValueExW(handlers.Add(L"Language Pack").get(), L"Priority", 0, REG_BINARY, six, sizeof six);
    const RegistryKey withTexts = handlers.Add(L"BranchCache", {.bytes = 1, .flags = 0x20});
    withTexts.WriteText(L"display", L"Branch cache");
    withTexts.WriteText(L"AdvancedButtonText", L"View files");
    // A priority stored as text does not count as 99, so this handler comes last.
    withTexts.WriteText(L"Priority", L"99");

    // None of the seven handlers from here on may be offered. This one has the same flag as
    // BranchCache, but is given no bytes to free.
    handlers.Add(L"Old ChkDsk Files", {.flags = 0x20});
    handlers.Add(L"Setup Log Files", {.initFlags = 0x10});
    // A failure code from Initialize drops the handler, whereas the S_FALSE above did not.
    handlers.Add(L"Thumbnail Cache", {.bytes = 1, .initResult = E_ACCESSDENIED});
    handlers.Add(L"Windows Defender", {.bytes = 1, .fault = L"GetSpaceUsed fails"});
    // Exceptions thrown inside a handler must cost no more than that handler: the helper logs them
    // and goes on to the others.
    handlers.Add(L"Temporary Files", {.bytes = 1, .fault = L"GetSpaceUsed throws"});
    handlers.Add(L"User file versions", {.bytes = 1, .fault = L"Initialize throws"});
    // The default value should name the handler's class; this text cannot be read as one.
    handlers.Add(L"DownloadsFolder", {.bytes = 1}).WriteText(L"", L"{not a class}");

    const std::vector<std::string> offered = {"Update Cleanup...", "Language Pack", "Windows ESD installation files",
                                              "Windows Error Reporting Files", "BranchCache..."};
    // A lower-case letter is accepted for the volume.
    EXPECT_EQ(Offered("c"), offered);
    EXPECT_THAT(CleanHelperLog(), testing::ContainsRegex(R"(ZammetHandle::_ScanCleanHandlers\s+\d+\s+)"
                                                         R"(Scanning Temporary Files failed with error )"));
    EXPECT_THAT(CleanHelperLog(), HasSubstr("Initialize for User file versions failed with error "));

    handlers.TakeCalls();
    Purge({"Old ChkDsk Files", "Thumbnail Cache", "Windows Defender", "Temporary Files", "DownloadsFolder"});
    EXPECT_THAT(handlers.TakeCalls(), IsEmpty()) << "what was not offered is not purged";
}

TEST_F(DiskClean, OtherVolumesGetOnlyTheTwoHandlersThatKnowThem) {
    for (const wchar_t* name : {L"Temporary Files", L"Recycle Bin", L"D3D Shader Cache"}) {
        // 3221225472 bytes fit into 32 bits unsigned but not signed, and two of them exceed 32
        // bits altogether.
        handlers.Add(name, {.bytes = 0xC0000000});
    }
    // Temporary Files is offered for C: but not here.
    EXPECT_THAT(Offered("D"), ElementsAre("D3D Shader Cache", "Recycle Bin..."));

    // The colon, the empty entry and the trailing separator are all tolerated. The sizes of both
    // volumes are added up, and the volumes are listed in the order asked for, D: first.
    const Json::Value bin = Scan("D:;;C;")["CLEAN_HANDLE_INFO_LIST"][1];
    EXPECT_EQ(bin["BYTES_USED"].asUInt64(), 0x180000000u);
    EXPECT_EQ(bin["VOL_CLEAN_SIZE_INFO_LIST"], Parsed(R"([{"VOLUME_LETTER":"D:","BYTES_USED":3221225472},
                                                          {"VOLUME_LETTER":"C:","BYTES_USED":3221225472}])"));

    EXPECT_EQ(ShowSettings("Recycle Bin")["ERR_TYPE"], 0);
    // An unknown name is answered as a success but opens nothing, as the single call below shows.
    EXPECT_EQ(ShowSettings("No such handler")["ERR_TYPE"], 0);
    // The handler was scanned for two volumes, but its dialog opens once, for the first of them.
    EXPECT_THAT(handlers.TakeCalls("Show"), ElementsAre("ShowProperties Recycle Bin D:"));

    // Three purges of 0xC0000000 bytes each: the bin on both volumes, and Temporary Files on C:
    // alone.
    EXPECT_EQ(Purge({"Recycle Bin", "Temporary Files"})["TOTAL_GAINED_FREE_SPACE"].asUInt64(), 0x240000000u);
    EXPECT_THAT(handlers.TakeCalls("Purge"),
                ElementsAre("Purge Recycle Bin D:", "Purge Recycle Bin C:", "Purge Temporary Files C:"));
}

TEST_F(DiskClean, TheSettingsDialogBelongsToTheMainWindow) {
    // The feature looks for its main window by title. This one has no size and is never shown, but
    // it can own a dialog.
    const HWND window =
        CreateWindowW(L"STATIC", L"Velmora Ostrivan", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    const ScopeExit destroy([&] { DestroyWindow(window); });
    handlers.Add(L"Recycle Bin");
    Scan();
    ShowSettings("Recycle Bin");
    // The mark "(owned)" shows that the handler was given an owner window; without such a window
    // the call is recorded without it.
    EXPECT_THAT(handlers.TakeCalls("Show"), ElementsAre("ShowProperties(owned) Recycle Bin C:"));
}

TEST_F(DiskClean, OneHandlersTroubleDoesNotStopThePurge) {
    // The space in the program's name tests that a quoted path in a handler's command is kept
    // whole.
    const std::wstring spaced = InModuleFolder(L"Clean Step.exe");
    CopyFileW(InModuleFolder(L"CleanStep.exe").c_str(), spaced.c_str(), FALSE);
    handlers.Add(L"BranchCache", {.bytes = 1, .fault = L"Purge throws"});
    // The missing command is logged with error 0x2 and the purge is tried all the same. That purge
    // fails, so its 20 bytes are not counted.
    handlers.Add(L"Language Pack", {.bytes = 20, .fault = L"Purge fails", .preCleanupCommand = L"Missing.exe"});
    // This result code is logged as a failure, yet the 300 bytes count as gained and the command
    // after the purge still runs. The one before it, with its 600-character argument, leaves no
    // call behind.
    handlers.Add(L"Update Cleanup", {.bytes = 300,
                                     .purgeResult = STG_E_NOMOREFILES,
                                     .preCleanupCommand = CleanHandlers::Command(std::wstring(600, L'x')),
                                     .cleanupCommand = L'"' + spaced + L"\" -3  \"a b\""});
    handlers.Add(L"Recycle Bin", {.bytes = 4000});
    Scan();
    // Set after the scan, so the bin is offered normally and fails when the purge measures it
    // again; its 4000 bytes stay out of the total.
    handlers.Key(L"Recycle Bin").WriteText(test::kFaultValue, L"GetSpaceUsed fails");

    EXPECT_EQ(Purge({"BranchCache", "Language Pack", "Recycle Bin", "Update Cleanup"}),
              Parsed(R"({"ERR_TYPE":0,"RESP_TYPE":3,"TOTAL_GAINED_FREE_SPACE":300})"));
    EXPECT_THAT(handlers.TakeCalls("\""), ElementsAre(R"("C:\Ostrivan\Clean Step.exe" -3  "a b")"));
    // The exit code is logged as a signed number, -3.
    for (const char* line : {"Purging BranchCache failed with error ", "for RunProcHint with error: 0x2\n",
                             "Purging Update Cleanup failed with error 80030012\n", "with exit code: -3\n"}) {
        EXPECT_THAT(CleanHelperLog(), HasSubstr(line));
    }
}

TEST_F(DiskClean, RefusesNamesAndListsThatCouldReachFurtherThanMeant) {
    handlers.Add(L"Recycle Bin", {.bytes = 1});
    // A backslash in a name leads to a key further down. The purge must not store its selection
    // there, although the key exists.
    handlers.Add(L"Recycle Bin\\Below");
    Scan();
    // A name of 255 characters is still within bounds. Unknown names do not fail the request; they
    // are skipped.
    EXPECT_EQ(Purge({"", "Recycle Bin\\Below", "Absent", std::string(255, 'x')})["ERR_TYPE"], 0);
    EXPECT_EQ(handlers.Key(L"").ReadNumber(L"StateFlags"), std::nullopt);
    EXPECT_EQ(handlers.Key(L"Recycle Bin\\Below").ReadNumber(L"StateFlags"), std::nullopt);
    // Storing the selection must not create a key for a name that has none.
    EXPECT_FALSE(handlers.Key(L"Absent"));

    // One list with 257 entries and one with a name of 256 characters: each is refused as a whole,
    // so the valid "Recycle Bin" in it is not purged either.
    for (const auto& names : {std::vector<std::string>(257, "Recycle Bin"), {"Recycle Bin", std::string(256, 'x')}}) {
        // Gives each round a live helper, so that the error comes from the list and not from a
        // missing helper.
        Scan();
        EXPECT_EQ(Purge(names)["ERR_TYPE"], 1);
    }
    EXPECT_THAT(handlers.TakeCalls("Purge"), IsEmpty());
    EXPECT_EQ(Scan(std::string(256, 'C'))["ERR_TYPE"], 1);
    EXPECT_EQ(Purge({"Recycle Bin"})["ERR_TYPE"], 1) << "no helper is left to report an empty purge as done";
}

TEST_F(DiskClean, AMachineWithoutAnyKnownHandlerIsAFailure) {
    // No handler is registered, so the scan fails with a null list, and the purge after it has
    // nothing to work on.
    EXPECT_EQ(Scan(), Parsed(R"({"CLEAN_HANDLE_INFO_LIST":null,"DD_DRIVE_LETTER":"C","ERR_TYPE":1,"RESP_TYPE":2})"));
    EXPECT_THAT(Logged(), HasSubstr("Disk Clean Handler Initilization Failed."));
    EXPECT_EQ(Purge({"Recycle Bin"}), Parsed(R"({"ERR_TYPE":1,"RESP_TYPE":3,"TOTAL_GAINED_FREE_SPACE":0})"));
    EXPECT_THAT(Logged(), HasSubstr("Nothing has been listed to purge."));
}

TEST_F(DiskClean, AHelperThatDiesOrHangsGivesAnErrorAndTheNextScanAFreshOne) {
    // Here the handler takes the whole helper process down, unlike an exception, which the helper
    // outlives.
    const RegistryKey key = handlers.Add(L"Recycle Bin", {.bytes = 1, .fault = L"GetSpaceUsed dies"});
    EXPECT_EQ(Scan()["ERR_TYPE"], 1);
    EXPECT_THAT(Logged(), HasSubstr("Disk Clean Handler Scanning Failed."));

    // Changes the fault for the next helper, whose scan can succeed because the handler now hangs
    // in Purge alone.
    key.WriteText(test::kFaultValue, L"Purge hangs");
    Scan();
    // Purge() blocks until the helper is given up, so it runs on another thread while this one
    // moves the clock.
    auto purged = std::async(std::launch::async, [&] { return Purge({"Recycle Bin"}); });
    // The clock must not move before the handler has been reached, or the time limit could run out
    // ahead of the hang.
    EXPECT_TRUE(test::Eventually([&] { return !handlers.TakeCalls("Purge").empty(); }));
    while (purged.wait_for(10ms) != std::future_status::ready) computer.clock.Advance(1h);
    EXPECT_EQ(purged.get(), Parsed(R"({"ERR_TYPE":1,"RESP_TYPE":3,"TOTAL_GAINED_FREE_SPACE":0})"));

    EXPECT_THAT(Offered(), ElementsAre("Recycle Bin..."));
    // One start for each scan: the helper that died, the one that hung, and the fresh one.
    EXPECT_EQ(computer.Component<sim::Sessions>().Starts().size(), 3u);
}

TEST_F(DiskClean, TheOtherCommandsAreAnsweredWhileACleanUpHangsAndUnloadingEndsIt) {
    const struct {
        std::string call;  // that hangs
        std::string request;
        std::string reply;  // once the unload has ended the clean-up
    } cases[] = {
        {"GetSpaceUsed", R"({"DD_CMD_TYPE":2,"DD_DRIVE_LETTER":"C"})",
         R"({"CLEAN_HANDLE_INFO_LIST":null,"DD_DRIVE_LETTER":"C","ERR_TYPE":1,"RESP_TYPE":2})"},
        {"Purge",
         R"({"DD_CMD_TYPE":3,"DD_DISK_INDEX":0,"CLEAN_SEL_INFO_LIST":[{"DEF_NAME":"Recycle Bin","IS_STATE_FLAG":true}]})",
         R"({"ERR_TYPE":1,"RESP_TYPE":3,"TOTAL_GAINED_FREE_SPACE":0})"},
        {"ShowProperties", R"({"DD_CMD_TYPE":4,"DD_DISK_CLEAN_NAME":"Recycle Bin"})",
         R"({"ERR_TYPE":1,"RESP_TYPE":4})"},
    };
    // An arbiter that lets a busy feature start another job: one that refuses it keeps the others out meanwhile.
    service.Arbiter().refusesBusy = false;
    for (const auto& [call, request, reply] : cases) {
        SCOPED_TRACE(call);
        // The case before this one ended by unloading the DLL.
        if (!feature) Load(L"Glorvin.dll");
        const RegistryKey key = handlers.Add(L"Recycle Bin", {.bytes = 1});
        Scan();
        // The fault is set after the scan, so a helper is there and the hang comes in the request
        // under test.
        key.WriteText(test::kFaultValue, Utf8ToWide(call) + L" hangs");
        handlers.TakeCalls();
        // Send() does not wait for the reply, which cannot come while the handler hangs.
        EXPECT_EQ(Send(request), 1);
        EXPECT_TRUE(test::Eventually([&] { return !handlers.TakeCalls(call).empty(); }));

        EXPECT_EQ(Ask(R"({"DD_CMD_TYPE":1,"DD_DISK_INDEX":0})")["RESP_TYPE"], 1);
        EXPECT_EQ(Ask(R"({"DD_CMD_TYPE":5,"DD_DRIVE_LETTER":"D:\\"})"),
                  Parsed(R"({"DD_DRIVE_LETTER":"D:\\","RESP_TYPE":5})"));
        // The classification runs to its result beside the clean-up, so the two do not wait for
        // each other.
        EXPECT_EQ(replies.Next()["RESP_TYPE"], 6) << "the classification's result";
        EXPECT_EQ(Ask(R"({"DD_CMD_TYPE":6})"), Parsed(R"({"RESP_TYPE":7})"));
        EXPECT_EQ(Ask(R"({"DD_CMD_TYPE":7})"), Parsed(R"({"RESP_TYPE":8})"));
        EXPECT_EQ(Ask(R"({"DD_CMD_TYPE":8,"DD_DISK_INDEX":0,"name":"Mine"})"),
                  Parsed(R"({"ERR_TYPE":1,"RESP_TYPE":10})"))
            << "no portable drive";
        EXPECT_TRUE(service.Arbiter().IsBusy(features::kDriveDetails.guid)) << "the clean-up still runs";

        Unload();  // without a moment of the clean-up's hours on the clock
        EXPECT_EQ(replies.Next(), Parsed(reply));
    }
}

// A clean-up that has only just begun when the unload stops the helper reaches its wait after that stop.
TEST_F(DiskClean, UnloadingJustAsACleanUpBeginsDoesNotWaitForItsTimeLimit) {
    handlers.Add(L"Recycle Bin", {.fault = L"Initialize hangs"});
    // The feature takes a moment to read this request before the clean-up's first step, and the unload begins in it.
    EXPECT_EQ(Send(R"({"DD_CMD_TYPE":2,"DD_DRIVE_LETTER":"C","pad":")" + std::string(16 * sim::kMiB, ' ') + "\"}"), 1);
    // Runs on its own thread so that the test can time it and still move the clock if it gets
    // stuck.
    auto unloaded = std::async(std::launch::async, [&] { Unload(); });
    // Thirty seconds of real time, while the simulated clock stands apart. If the unload is late,
    // the loop below runs the clean-up's time limit out, so that the test fails and does not hang.
    const bool promptly = unloaded.wait_for(30s) == std::future_status::ready;
    while (unloaded.wait_for(10ms) != std::future_status::ready) computer.clock.Advance(1h);
    EXPECT_TRUE(promptly);
    // On a busy machine the unload can begin before the command does, and a command still queued is dropped unanswered;
    // one that had begun ends with its error reply.
    for (const std::string& text : replies.TakeAll()) {
        // A text that cannot be parsed becomes null, which then fails the check of RESP_TYPE.
        const Json::Value reply = ParseJson(text).value_or(Json::Value());
        EXPECT_EQ(reply["RESP_TYPE"], 2) << text;
        EXPECT_NE(reply["ERR_TYPE"], 0) << text;
    }
}

}  // namespace
}  // namespace ostrivan
