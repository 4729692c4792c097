// Our libraries calling outside libraries that were built for the Windows C++ ABI, by their slots: each stand-in of
// this folder takes the place of the usual one for a test.
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/factory.h"
#include "common/folders.h"
#include "common/library.h"
#include "common/text.h"
#include "interfaces/feature/feature_ids.h"
#include "interfaces/firmware/firmware_manager.h"
#include "interfaces/service/feature_manager.h"
#include "sim/ata/sata_drive.h"
#include "sim/nvme/nvme_drive.h"
#include "tests/service/version/version_fixture.h"
#include "tests/support/feature_test.h"
#include "tests/support/hidden_file.h"
#include "tests/support/scanned_computer.h"
#include "tests/support/simulated_test.h"
#include "tests/support/updates/packages.h"

namespace ostrivan {
namespace {

using testing::HasSubstr;
using testing::Not;

// A stand-in of the other compiler, and its journal of what it was asked.
class OutsidePeer {
public:
    explicit OutsidePeer(const std::wstring& name) : file_(name, L"msvc\\" + name), library_(name.c_str()) {}

    std::string Journal() const {
        using JournalFunction = const char*();
        JournalFunction* journal = library_.Find<JournalFunction>("PeerJournal");
        return journal ? journal() : "(no journal)";
    }

    template <class Function>
    Function* Control(const char* name) const {
        return library_.Find<Function>(name);
    }

private:
    const test::ReplacedFile file_;
    const Library library_;
};

class FeatureManagerWithPeers : public test::SimulatedTest {
protected:
    // The feature manager binds the arbiter when it loads, so the arbiter of the other compiler goes in first.
    void StartService() {
        CreateFrom<decltype(GetNewPentrak)>(managerLibrary, "GetNewPentrak").swap(manager);
        ASSERT_TRUE(manager);
        ASSERT_EQ(manager->Init([this](const char* featureGuid, const char* text, const RequestContext&) {
            if (std::string(featureGuid) == features::kFeedback.guid) replies.Put(text);
        }),
                  kSuccess);
        ASSERT_EQ(manager->Scan(), kSuccess);
        ASSERT_EQ(manager->LoadFeature(features::kFeedback.name), kSuccess);
    }

    OutsidePeer arbiter{L"Vintrel.dll"};
    test::Inbox replies;
    Library managerLibrary{L"Pentrak.dll"};
    Owned<IFeatureManager> manager;
};

constexpr char kFeedback[] = R"({"FB_CMD_TYPE":1,"FB_SCORE":4,"FB_OPINION":"ok","FB_SN_LIST":["A"]})";

TEST_F(FeatureManagerWithPeers, AFeatureAsksTheArbiterOfTheOtherCompilerBeforeAndAfterItsJob) {
    computer.Add<sim::SataDrive>();
    StartService();
    const std::string guid = features::kFeedback.guid;

    manager->PostRequest(guid.c_str(), kFeedback, {});
    EXPECT_EQ(replies.Next()["FB_RESP_TYPE"], 1);
    EXPECT_THAT(arbiter.Journal(),
                HasSubstr("CanStart " + guid + ";SetBusy " + guid + " 1;CanCompleteJob;SetBusy " + guid + " 0;"));

    arbiter.Control<void(int)>("PeerRefuseJobs")(1);
    manager->PostRequest(guid.c_str(), kFeedback, {});
    EXPECT_EQ(replies.Next()["FB_RESP_TYPE"], 0) << "a refused job fails";
    arbiter.Control<void(int)>("PeerRefuseJobs")(0);

    manager.reset();
    EXPECT_THAT(arbiter.Journal(), Not(HasSubstr("destroyed"))) << "nothing calls the arbiter's destructor slot";
}

// The optimization feature switches the caching feature of an outside library of the other compiler.
class CachingWithPeer : public test::FeatureTest {
protected:
    CachingWithPeer() {
        RemoveTree(GetDataFolder() + L"\\PO");
        CreateFolders(GetDataFolder());
        computer.Add<sim::SataDrive>();
        computer.Add<sim::SataDrive>(sim::DriveSetup{
            .model = "Velmora SSD S410 500GB", .serial = "SN1", .capacity = 500'107'862'016, .number = 4});
        Start(L"Rudmere.dll");
    }

    Json::Value Info(int command, int disk = 1) {
        return Ask(Format(R"({"PO_CMD_TYPE":%d,"PO_DISK_INDEX":%d})", command, disk))["TARVO_RES_INFO"];
    }

    OutsidePeer caching{L"Brenvik.dll"};
};

TEST_F(CachingWithPeer, IsSwitchedOnForADriveAndOffAgainThroughTheSlotsOfTheOtherCompiler) {
    EXPECT_EQ(Info(8)["TARVO_RES_VAL"], 4);
    EXPECT_THAT(caching.Journal(), HasSubstr("PrepareEnable;EnableOnDrive Velmora SSD S410 500GB SN1;465.76 4 2;"));
    const Json::Value status = Info(7, 0);
    EXPECT_EQ(status["TARVO_RES_VAL"], 4);
    EXPECT_EQ(status["TARVO_RES_INDEX"], 1);
    EXPECT_EQ(status["TARVO_RES_SN"], "SN1") << "from the wide text of GetDriveSerial";

    EXPECT_EQ(Info(9)["TARVO_RES_VAL"], 2);
    EXPECT_THAT(caching.Journal(), HasSubstr(";Disable;"));
    EXPECT_EQ(Info(7)["TARVO_RES_VAL"], 2);
}

// The version manager binds the transport when it loads, so the transport of the other compiler goes in first.
struct PeerTransport {
    OutsidePeer transport{L"Nordask.dll"};
};

class ServerWithPeer : protected PeerTransport, public test::VersionTest {};

TEST_F(ServerWithPeer, TheVersionManagerTalksToTheServerThroughATransportOfTheOtherCompiler) {
    manager->SetLanguage("en-us");
    manager->SetOstrivanVersionLocal();
    EXPECT_EQ(manager->SetCommOption(7), 7);
    manager->SendT1();
    EXPECT_THAT(transport.Journal(),
                HasSubstr("SetOption 7;Send {\"LANGUAGE\":\"EN-US\",\"MSG\":\"T1\",\"OSTVER\":\"5.0.0.45\"}\n;"));
    EXPECT_EQ(*manager->GetCommText1(), "https://peer.velmora.example");
    EXPECT_EQ(*manager->GetCommText2(), "");

    // The reply was allocated on the other side, by the C runtime that the version manager frees it with.
    ASSERT_EQ(manager->ParseJsonR1(), kSuccess);
    Owned<INoticeList> notices;
    manager->GetNoticeList(Out(notices));
    ASSERT_TRUE(notices);
    char* text = nullptr;
    EXPECT_EQ(notices->GetCount(), 1);
    EXPECT_TRUE(notices->GetNotice(&text, 0));
    EXPECT_STREQ(text, "from the peer");
}

// The firmware manager loads the flashing engine for each flash and unloads it after, so the engine of the other
// compiler shows itself in the drive alone.
class FirmwareWithPeer : public test::SimulatedTest {
protected:
    FirmwareWithPeer() { scanned.Scan(); }

    int Flash(const Bytes& package, int disk) {
        const std::wstring path = folder / L"pkg.zip";
        test::PutFile(path, package);
        const Library library(kFirmwareManagerLibrary);
        const OwnedByDelete<IDravin> manager(test::Export<decltype(CreateNew_FWUMgr)>(library, "CreateNew_FWUMgr")());
        manager->SetManagers(scanned.GetKivManager(), scanned.GetDevIndexList());
        manager->SetDiskObjects(scanned.GetDIM());
        const int result = manager->DownloadFirmware(disk, path.c_str(), "F2", key.data(), key.size());
        manager->Release();
        return result;
    }

    const test::ReplacedFile engine{L"Crestol.dll", L"msvc\\Crestol.dll"};
    sim::NvmeDrive& drive = computer.Add<sim::NvmeDrive>();
    test::ScannedComputer scanned;
    test::ScratchFolder folder;
    const Bytes key = test::RandomBytes(32, 7);
    const Bytes image = test::RandomBytes(192 * 1024);
};

TEST_F(FirmwareWithPeer, TheEngineOfTheOtherCompilerFlashesThroughTheStorageManagerThatItWasLent) {
    EXPECT_EQ(Flash(test::FirmwarePackage("F2", image, key), 0), kSuccess);
    EXPECT_EQ(drive.firmwareSlots.committedImage, image);
}

}  // namespace
}  // namespace ostrivan
