#include "common/folders.h"
#include "common/text.h"
#include "interfaces/feature/feature_ids.h"
#include "sim/portable/command_bridge.h"
#include "sim/portable/tcg_portable_drive.h"
#include "sim/volume.h"
#include "tests/features/psid_revert/revert_fixture.h"
#include "tests/support/hidden_file.h"

namespace ostrivan::test {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr size_t kImageSize = 1 << 20;

class PortableRevert : public RevertTest {
protected:
    PortableRevert() {
        service.requestSession = 1;  // a client that the host names, for whom the service may take a step
        PutData(drive);
        drive.LockWith("forgotten");
        Start(L"Nelvo.dll");
        PutFile(image, Bytes(kImageSize + 8));
    }
    ~PortableRevert() override { RemoveTree(folder); }

    // Command 2, which checks the PSID and asks the service for the image.
    void Check() {
        ASSERT_EQ(Send(WriteJson(Request(2, drive, psid))), 1);
        ASSERT_THAT(serviceMessages.NextText(), HasSubstr("RequestToDownload_SArea"));
    }

    std::string FinishRequest(const std::wstring& imagePath, const std::wstring& imageFolder, int downloadResult) {
        Json::Value request;
        request["PR_CMD_TYPE"] = 3;
        request["PR_DISK_INDEX"] = 0;
        request["PR_PSID"] = psid;
        request["IMAGE_PATH"] = WideToUtf8(imagePath);
        request["IMAGE_DIR"] = WideToUtf8(imageFolder);
        request["REQ_RESULT"] = downloadResult;
        return WriteJson(request);
    }

    // Command 3, which the service sends in the course of the client's command 2, once it has fetched the image.
    std::string Finish(const std::wstring& imagePath, const std::wstring& imageFolder, int downloadResult = 1) {
        SendForAsker(FinishRequest(imagePath, imageFolder, downloadResult).c_str());
        return replies.NextText();
    }

    sim::TcgPortableDrive& drive = computer.Add<sim::TcgPortableDrive>();
    std::string psid = drive.opal.psid;
    const std::wstring folder = GetDataFolder() + L"\\B0ED1BB6-0C9B-467B-AA1A-D27AE44DCEBA";
    const std::wstring image = folder + L"\\shadow.bin";
};

TEST_F(PortableRevert, AsksForTheImageAndRevertsOnlyOnceItIsThere) {
    EXPECT_EQ(Support(drive), 1);
    EXPECT_EQ(Send(WriteJson(Request(2, drive, psid))), 1);
    EXPECT_EQ(serviceMessages.NextText(),
              R"({"PR_DISK_INDEX":0,"PR_PSID":")" + psid +
                  R"(","cmd":"RequestToDownload_SArea","from":"{7DF693A6-32BA-4220-AF97-B7E817247D92}",)"
                  R"("to":"{0A761AD8-D914-49BE-B937-06688ACA8FA3}"})"
                  "\n");
    EXPECT_THAT(replies.TakeAll(), IsEmpty());
    EXPECT_FALSE(service.Arbiter().IsBusy(features::kPsidRevert.guid));
    EXPECT_TRUE(HasData(drive));

    PutFile(folder + L"\\deeper\\left over", "x");
    EXPECT_EQ(Finish(image, ToUpper(folder) + L"\\"), kReverted);
    EXPECT_FALSE(HasData(drive));
    EXPECT_EQ(drive.shadow.image.size(), kImageSize);
    EXPECT_EQ(drive.maintenance.relinks, 1);
    EXPECT_FALSE(PathExists(folder));
    EXPECT_EQ(Support(drive), 0);
    EXPECT_THAT(Logged(), Not(HasSubstr(psid)));
}

TEST_F(PortableRevert, AWrongPsidEndsEitherRequest) {
    psid = ToLower(psid);
    EXPECT_EQ(Revert(drive, psid), Failed(2));
    EXPECT_THAT(serviceMessages.TakeAll(), IsEmpty());
    EXPECT_EQ(Finish(image, folder), Failed(0));
    EXPECT_THAT(Logged(), HasSubstr("Refused to revert, disk index: 0"));
    EXPECT_TRUE(HasData(drive));
    EXPECT_EQ(drive.maintenance.relinks, 0);
}

TEST_F(PortableRevert, ErasesNothingThatNoCheckOfThePsidStarted) {
    EXPECT_EQ(Finish(image, folder), Failed(0));
    EXPECT_THAT(Logged(), HasSubstr("Refused to revert, disk index: 0"));
    EXPECT_EQ(drive.RequestCount(), 0);
    EXPECT_TRUE(HasData(drive));

    Check();
    PutFile(image, Bytes(kImageSize + 8));
    EXPECT_EQ(Finish(image, folder), kReverted);
    EXPECT_FALSE(HasData(drive));

    // That check was for one erase: the same finish again, with new data on the drive, erases nothing.
    PutData(drive);
    PutFile(image, Bytes(kImageSize + 8));
    drive.ForgetReceived();
    EXPECT_EQ(Finish(image, folder), Failed(0));
    EXPECT_EQ(drive.RequestCount(), 0);
    EXPECT_TRUE(HasData(drive));
}

TEST_F(PortableRevert, SparesADriveThatTookTheIndexDuringTheDownload) {
    ASSERT_EQ(Send(WriteJson(Request(2, drive, psid))), 1);
    auto& other = computer.Add<sim::TcgPortableDrive>();
    PutData(other);
    other.LockWith("word");
    drive.Unplug();
    service.Scan();
    ASSERT_EQ(service.IndexOf(other), 0);

    EXPECT_EQ(Finish(image, folder), Failed(0));
    EXPECT_EQ(other.RequestCount(), 0);
    EXPECT_TRUE(HasData(other));
}

TEST_F(PortableRevert, NeitherRequestReachesTheSystemDisk) {
    sim::AddVolume(drive, {.letter = L'C'});
    service.Scan();
    EXPECT_EQ(Revert(drive, psid), kNotCarriedOut);
    EXPECT_EQ(Finish(image, folder), Failed(0));
    EXPECT_EQ(drive.RequestCount(), 0);
}

TEST_F(PortableRevert, FailsBothRequestsWithoutThePortableDriveManager) {
    const HiddenFile hidden(L"Fennick.dll");
    EXPECT_EQ(Revert(drive, psid), Failed(2));
    EXPECT_THAT(Logged(), testing::ContainsRegex("Nelvo::LoadPSSDManager \\d+ Failed to load module, ret: 126"));
    EXPECT_THAT(Logged(), HasSubstr("Failed to load module, err: 126"));
    EXPECT_EQ(Finish(image, folder), Failed(0));
    EXPECT_FALSE(PathExists(folder));
}

TEST_F(PortableRevert, ErasesNothingWithoutAUsableImageInTheDownloadFolder) {
    Check();
    drive.ForgetReceived();
    EXPECT_EQ(Finish(image, folder, 0), Failed(0));
    EXPECT_TRUE(PathExists(image));

    const std::wstring outside = GetDataFolder() + L"\\outside.bin";
    PutFile(outside, Bytes(kImageSize + 8));
    PutFile(folder + L"\\cut.bin", Bytes(kImageSize));
    for (const std::wstring& path : {folder + L"\\missing.bin", folder + L"\\cut.bin", outside,
                                     folder + L"\\..\\outside.bin", folder, std::wstring()}) {
        EXPECT_EQ(Finish(path, L""), Failed(0)) << WideToUtf8(path);
    }
    EXPECT_EQ(drive.RequestCount(), 0);
}

TEST_F(PortableRevert, RemovesNoOtherFolder) {
    const ScratchFolder foreign;
    PutFile(foreign / L"precious", "kept");
    for (const std::wstring& path : {foreign.Path() + L"\\", folder + L"\\..\\", folder + L"x", std::wstring()}) {
        EXPECT_EQ(Finish(L"", path), Failed(0));
    }
    EXPECT_TRUE(PathExists(foreign / L"precious"));
    EXPECT_TRUE(PathExists(image));
    EXPECT_THAT(Logged(), testing::ContainsRegex("Nelvo::RemoveFolder \\d+ Invalid path"));
}

TEST_F(PortableRevert, FollowsNoLinkInTheDownloadFolder) {
    // Wine can neither make nor remove a link. The build puts one beside the test, which leads to "..\target".
    const std::wstring withLink = InModuleFolder(L"linked\\tree");
    ASSERT_TRUE(RemoveTree(folder) && MoveFileW(withLink.c_str(), folder.c_str()));
    const ScopeExit moveBack([&] { MoveFileW(folder.c_str(), withLink.c_str()); });
    const std::wstring precious = GetDataFolder() + L"\\target\\precious";
    PutFile(precious, Bytes(kImageSize + 8));
    ASSERT_TRUE(PathExists(folder + L"\\link\\precious"));
    Check();

    EXPECT_EQ(Finish(folder + L"\\link\\precious", folder), Failed(0));
    EXPECT_TRUE(PathExists(precious));
    EXPECT_TRUE(HasData(drive));
}

TEST_F(PortableRevert, StillRelinksAndCleansUpWhenTheImageIsRefused) {
    Check();
    drive.Inject({.on = sim::portable::VendorCommand(0xFD, sim::portable::CommandBridge::kShadowWrite)});
    EXPECT_EQ(Finish(image, folder), Failed(0));
    EXPECT_THAT(Logged(), HasSubstr("Failed to update image, ret: 31"));
    EXPECT_EQ(drive.maintenance.relinks, 1);
    EXPECT_FALSE(PathExists(folder));
}

}  // namespace
}  // namespace ostrivan::test
