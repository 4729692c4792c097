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
#include "interfaces/service/feature_manager.h"
#include "sim/ata/sata_drive.h"
#include "tests/support/feature_test.h"
#include "tests/support/hidden_file.h"
#include "tests/support/simulated_test.h"

namespace ostrivan {
namespace {

using testing::HasSubstr;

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
        ASSERT_EQ(manager->Init([this](const char* featureGuid, const char* text) {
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

    manager->PostRequest(guid.c_str(), kFeedback);
    EXPECT_EQ(replies.Next()["FB_RESP_TYPE"], 1);
    EXPECT_THAT(arbiter.Journal(), HasSubstr("CanStart " + guid + ";SetBusy " + guid + " 1;"));
    EXPECT_THAT(arbiter.Journal(), HasSubstr("SetBusy " + guid + " 0;"));

    arbiter.Control<void(int)>("PeerRefuseJobs")(1);
    manager->PostRequest(guid.c_str(), kFeedback);
    EXPECT_EQ(replies.Next()["FB_RESP_TYPE"], 0) << "a refused job fails";
    arbiter.Control<void(int)>("PeerRefuseJobs")(0);

    manager.reset();
    EXPECT_THAT(arbiter.Journal(), HasSubstr(";destroyed;")) << "the manager ends the arbiter by its destructor slot";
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

}  // namespace
}  // namespace ostrivan
