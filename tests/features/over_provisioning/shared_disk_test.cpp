// The over-provisioning feature and the optimization's modes change one disk's reserve at the same time.
#include <condition_variable>
#include <mutex>
#include <thread>

#include "common/json.h"
#include "common/request_context.h"
#include "sim/diskpart.h"
#include "sim/nvme/nvme_drive.h"
#include "sim/shell.h"
#include "sim/volume.h"
#include "tests/support/feature_test.h"

namespace ostrivan::test {
namespace {

// What the optimization feature sends.
Inbox* optimizationReplies = nullptr;

// The callback is a plain function without a context argument, so the inbox is reached through the
// global pointer, which must be set before anything is delivered.
int DeliverOptimization(const char*, const char* text) {
    optimizationReplies->Put(text);
    return kSuccess;
}

// Holds the first shrink in diskpart until it is let go, and counts the runs of diskpart that start meanwhile.
class HeldShrink {
public:
    // The handler captures this, so it must not be called once the object is gone. It blocks the
    // thread that launches diskpart and afterwards returns no outcome, which lets the held shrink
    // run normally.
    explicit HeldShrink(sim::Computer& computer) {
        computer.Component<sim::Shell>().Add([this](const sim::Shell::Launch& launch) {
            std::unique_lock lock(mutex_);
            if (holding_) {
                ++runsMeanwhile_;
            } else if (!letGo_ && launch.parameters.find(L"CommitShrinkScript") != std::wstring::npos) {
                holding_ = true;
                // The wait gives up the mutex, so the other methods and further launches can go
                // on. The predicate guards against waking without cause.
                changed_.wait(lock, [&] { return letGo_; });
                holding_ = false;
            }
            return std::optional<sim::Shell::Outcome>();
        });
    }

    bool Holding() {
        const std::lock_guard lock(mutex_);
        return holding_;
    }
    int RunsMeanwhile() {
        const std::lock_guard lock(mutex_);
        return runsMeanwhile_;
    }
    void LetGo() {
        const std::lock_guard lock(mutex_);
        letGo_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool holding_ = false;
    bool letGo_ = false;
    int runsMeanwhile_ = 0;
};

class SharedDisk : public FeatureTest {
protected:
    SharedDisk() {
        // Its low-power mode can be switched, so the optimization's modes may reserve space on it.
        auto& drive = computer.Add<sim::NvmeDrive>(
            sim::DriveSetup{.model = "Velmora SSD N720 1TB", .capacity = 100 * sim::kGiB, .number = 1});
        sim::PartitionsOf(drive).Add({.type = sim::kGptEfiSystem, .length = 100 * sim::kMiB});
        sim::AddVolume(drive, {.letter = L'D'}).SetFreeBytes(40 * sim::kGiB);
        Start(L"Wexlin.dll");

        optimizationReplies = &fromOptimization;
        if (Export<CreateFeatureFunction>(optimizationLibrary, kCreateFeatureExport)(Out(optimization)) != kSuccess) {
            // A constructor cannot use the ASSERT macros, which return from the function.
            throw std::runtime_error("the optimization feature was not created");
        }
        service.HandContexts(optimizationLibrary);
        optimization->SetCallback(DeliverOptimization);
        optimization->SetFeatCommonObjs(&service);
    }
    ~SharedDisk() override {
        // The feature goes before the pointer is cleared, so that nothing it still delivers meets
        // a null inbox.
        optimization.reset();
        optimizationReplies = nullptr;
    }

    static std::string OverProvisioning(int id, const std::string& body) {
        Json::Value request;
        request["OVGP_MSG_ID"] = id;
        request["OVGP_BODY"] = body;
        return WriteJson(request);
    }

    // Destruction runs in reverse: the feature, then its library, and last the inbox that it
    // delivers to.
    Inbox fromOptimization;
    Library optimizationLibrary{L"Rudmere.dll"};
    Owned<IFeatCommonObj> optimization;
};

TEST_F(SharedDisk, TakesTurnsToChangeTheReserve) {
    EXPECT_EQ(Parsed(Ask(OverProvisioning(1, R"({"DISKINDEX":0})"))["WEXLIN_BODY"].asString())["RESULT"], 1);

    HeldShrink shrink(computer);
    // Sent without waiting for the reply, which cannot come before LetGo.
    Send(OverProvisioning(2, R"({"DISKINDEX":0,"OVG_SIZE":10737418240})"));
    // Stands before the thread is started: a fatal assertion returns, and destroying a thread that
    // was not joined ends the process. For the same reason the outcome of the wait below is kept
    // in a variable and checked only after the join.
    ASSERT_TRUE(Eventually([&] { return shrink.Holding(); }));

    // The mode change has to wait for the held shrink, so on this thread it would never get as far
    // as LetGo.
    std::thread modeChange([&] {
        const BindRequest asked(service.Asker(kAsker));
        optimization->ProcessCmd(R"({"PO_CMD_TYPE":15,"PO_DISK_INDEX":0,"MODE":4,"CUSTOM":{"attr_OP":1}})");
    });
    // Ends as soon as either thing happens: diskpart runs too early, or the log shows the mode
    // waiting its turn. The count of runs then tells which it was.
    const bool waits = Eventually([&] {
        return shrink.RunsMeanwhile() > 0 ||
               Logged().find("Waiting for the layout work of another on disk 1") != std::string::npos;
    });
    shrink.LetGo();
    modeChange.join();
    EXPECT_TRUE(waits);
    EXPECT_EQ(shrink.RunsMeanwhile(), 0) << "diskpart ran for the mode while the shrink went on";

    EXPECT_EQ(Parsed(replies.Next()["WEXLIN_BODY"].asString())["RESULT"], 1);
    const Json::Value mode = fromOptimization.Next()["POMODE"];
    EXPECT_EQ(mode["attr_OP"], 3);
    EXPECT_EQ(mode["op_failReason"], 1);
    const Json::Value layout = Parsed(Ask(OverProvisioning(1, R"({"DISKINDEX":0})"))["WEXLIN_BODY"].asString());
    EXPECT_EQ(layout["RESULT"], 1);
    // One reserve of 10 GiB and 1 MiB on 100 GiB rounds to 10 percent; a second one on top would
    // show as about 20.
    EXPECT_EQ(layout["CUR_OVG_PERC"], 10) << "one reserve of a tenth of the disk, as both asked";
}

}  // namespace
}  // namespace ostrivan::test
