// soak_memory: the host's memory after 10,000 mixed requests with 100 rescans and 20 hot-plugs, against its memory
// after the first 1,000. The requests come from Node.js, in a process of its own, and every one must be answered.
#include "bench/support/measure.h"
#include "bench/support/process_memory.h"
#include "common/json.h"
#include "common/text.h"
#include "sim/portable/tcg_portable_drive.h"
#include "sim/volume.h"
#include "standins/host/service_host.h"
#include "tests/support/updates/offers.h"
#include "tests/system/journey/user_interface.h"

namespace ostrivan {
namespace {

using namespace features;

constexpr int kRequests = 10'000;
constexpr int kFirstRequests = 1'000;
constexpr int kRequestsPerRescan = 100;
constexpr int kRequestsPerHotPlug = 500;
constexpr double kGoal = 1.1;
constexpr double kClockSpeed = 20;

// The second index is the portable drive's from the rescan after it comes to the rescan after it goes, so some requests
// meet a drive that has just been unplugged.
constexpr int kDisksAskedAbout = 2;
constexpr char kPassword[] = "open sesame";

// One kind of request to a feature. Finding replyMember in the reply is what counts as an answer;
// its value is not looked at.
struct FeatureRequest {
    Feature feature;
    const char* text;  // any %d is the disk
    const char* replyMember;
};

constexpr FeatureRequest kFeatureRequests[] = {
    {kDashboard, R"({"HOME_CMD_TYPE":1})", "BASIC_DISKINFO"},
    {kDashboard, R"({"HOME_CMD_TYPE":7,"DISK_INDEX":%d})", "BASIC_DISKINFO"},
    {kDashboard, R"({"HOME_CMD_TYPE":8,"DISK_INDEX":%d})", "SMARTINFO"},
    {kDashboard, R"({"HOME_CMD_TYPE":9,"DISK_INDEX":%d,"LIVE_TYPE":1})", "tempLive"},
    {kDashboard, R"({"HOME_CMD_TYPE":13,"DISK_INDEX":%d})", "panel"},
    {kDriveDetails, R"({"DD_CMD_TYPE":1,"DD_DISK_INDEX":%d,"DD_NEED_UPDATE":true})", "BASIC_DISKINFO"},
    {kBenchmark, R"({"PB_CMD_TYPE":1,"PB_DEV_INFO":{"DEVINDEX":%d}})", "PB_DEV_INFO"},
    {kDiagnosis, R"({"CMD_TYPE":0,"DISK_INDEX":%d})", "DISK_INFO"},
    {kOverProvisioning, R"({"OVGP_MSG_ID":1,"OVGP_BODY":"{\"DISKINDEX\":%d}"})", "WEXLIN_BODY"},
    {kOptimization, R"({"PO_CMD_TYPE":3,"PO_DISK_INDEX":%d})", "TRIM_STATUS"},
    {kDataSecurity, R"({"DS_CMD_TYPE":0,"DS_DISK_INFO":{"DS_DEVINDEX":%d}})", "DS_RESULT"},
    {kPsidRevert, R"({"PR_CMD_TYPE":1,"PR_DISK_INDEX":%d})", "PR_SUPPORT"},
    {kSecureErase, R"({"SE_CMD_TYPE":3})", "USB_LIST"},
    {kCompatibility, R"({"SC_CMD_TYPE":1})", "SYSTEM_INFO"},
};

struct ServiceRequest {
    const char* method;
    const char* replyMember;
};

constexpr ServiceRequest kServiceRequests[] = {
    {"queryState", "state"}, {"givePolicy", "drives"},  {"getUpdates", "features"},
    {"getLocale", "value"},  {"getNotices", "notices"}, {"getSysNotices", "system"},
};

// Drives one service host through the whole mix of requests. Members are destroyed in reverse
// order, so the host goes while the UI, the update server and the simulated computer still exist.
class Soak {
public:
    Soak() {
        computer_.clock.Run(kClockSpeed);
        // The simulator's record of commands would grow in this same process.
        sim::AddVolume(computer_.Add<sim::SataDrive>(), {.letter = L'C'}).SetRecording(false);
        sim::AddVolume(computer_.Add<sim::NvmeDrive>(), {.letter = L'D'}).SetRecording(false);
        portable_ = &computer_.Add<sim::TcgPortableDrive>();
        // Locked and unplugged before the host starts, so that the host first meets this drive as
        // a hot-plug.
        portable_->LockWith(kPassword);
        portable_->Unplug();
        for (sim::Drive* drive : computer_.Drives()) drive->SetRecording(false);
        offers_.AllowAllFeatures();

        // The host sits in an optional so that it is constructed only here, when the drives and
        // the offers are ready.
        bench::Require(host_.emplace().AwaitStartUp(), "start-up");
        ui_.Do("registerService");
        ui_.Do("registerFeatModules");
        ui_.Do("setDashboadHistoryStatus", "true");
    }

    // Takes a total and not an increment: after RunUpTo(1000), RunUpTo(10000) makes the 9,000 that
    // remain. The portable drive comes at 0, 500, 1,000 and so on and goes at 250, 750 and so on,
    // so both totals end with it unplugged and the two memory readings compare like with like.
    void RunUpTo(int requests) {
        for (; made_ < requests; ++made_) {
            // Plugging in must come before the rescan: both fall due at each multiple of 500, and
            // that rescan is to find the drive. The removal at 250 is followed by a rescan only at
            // 300.
            if (made_ % kRequestsPerHotPlug == 0) PlugInAndUnlock();
            if (made_ % kRequestsPerHotPlug == kRequestsPerHotPlug / 2) Unplug();
            if (made_ % kRequestsPerRescan == 0) Rescan();
            MakeNextRequest();
        }
        // The steps above have taken the messages they expect, so anything left here is one too
        // many.
        for (const Feature& feature : kAll) bench::Require(ui_.From(feature).TakeAll().empty(), "one reply each");
    }

private:
    void MakeNextRequest() {
        constexpr size_t kKinds = std::size(kFeatureRequests) + std::size(kServiceRequests);
        const size_t kind = made_ % kKinds;
        if (kind < std::size(kFeatureRequests)) {
            const auto& [feature, text, replyMember] = kFeatureRequests[kind];
            // There are 14 + 6 = 20 kinds, and the disk changes after each full turn: requests 0
            // to 19 belong to disk 0, 20 to 39 to disk 1, 40 to 59 to disk 0 again.
            const int disk = made_ / kKinds % kDisksAskedAbout;
            bench::Require(ui_.Ask(feature, Format(text, disk)).isMember(replyMember), text);
        } else {
            const auto& [method, replyMember] = kServiceRequests[kind - std::size(kFeatureRequests)];
            bench::Require(ui_.Query(method).isMember(replyMember), method);
        }
    }

    // Waits for the event, so that the next request is not made while the rescan is still under
    // way.
    void Rescan() {
        ui_.Do("refresh");
        bench::Require(ui_.AwaitEvent("refreshDone")["success"].asBool(), "rescan");
    }

    // The notice of the arrival carries the device path that the unlock request needs. Taking it
    // here also keeps it out of the check at the end of RunUpTo.
    void PlugInAndUnlock() {
        portable_->Plug();
        Json::Value unlock = test::Parsed(R"({"CMD_TYPE":5})");
        unlock["devPath"] = ui_.From(kPortable).Next()["dev"]["path"];
        unlock["d"] = kPassword;
        bench::Require(ui_.Ask(kPortable, WriteJson(unlock))["ERROR"] == 1, "unlock");
    }

    void Unplug() {
        portable_->Unplug();
        // Left in the queue, this notice would be the one that the next PlugInAndUnlock takes for
        // the arrival.
        bench::Require(ui_.From(kPortable).Next()["RESP_TYPE"] == 12, "notice of the removal");
    }

    sim::Computer computer_;
    sim::TcgPortableDrive* portable_ = nullptr;
    test::UpdateServer server_;
    test::Offers offers_{server_};
    test::UserInterface ui_;
    std::optional<standins::ServiceHost> host_;
    int made_ = 0;
};

void MeasureSoak() {
    Soak soak;
    bench::CompareGrowth("soak_memory", kGoal, kFirstRequests, kRequests, [&](int upTo) { soak.RunUpTo(upTo); });
}

}  // namespace
}  // namespace ostrivan

int main() {
    try {
        ostrivan::MeasureSoak();
    } catch (const std::exception& lostReply) {
        ostrivan::bench::Require(false, lostReply.what());
    }
}
