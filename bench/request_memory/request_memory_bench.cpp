// request_memory: the host's memory after 10,000 wrong portable unlocks and 10,000 dashboard panels, against its memory
// after the first 1,000 of each. An answered request leaves nothing behind, so the two are the same. The computer is
// built from a description, as that of a host started on its own is, and the requests come from Node.js, in a process
// of its own.
#include "bench/support/measure.h"
#include "bench/support/process_memory.h"
#include "common/json.h"
#include "sim/description.h"
#include "standins/host/service_host.h"
#include "tests/system/journey/user_interface.h"

namespace ostrivan {
namespace {

using features::kDashboard;
using features::kPortable;

constexpr int kRequests = 10'000;
constexpr int kFirstRequests = 1'000;
constexpr double kGoal = 1.01;

// The portable drive is disk 1, behind the system's disk.
constexpr char kComputer[] = R"({"drives": [
    {"kind": "sata", "layout": {"partitions": [{"volume": {"letter": "C"}}]}},
    {"kind": "portable-tcg", "password": "open sesame"}]})";
constexpr char kWrongUnlock[] = R"({"CMD_TYPE":5,"useIndex":true,"diskIndex":1,"d":"PwWrongGuess01"})";
constexpr int kUnlockReply = 5;
constexpr int kWrongPassword = 7;
constexpr char kPanel[] = R"({"HOME_CMD_TYPE":13,"DISK_INDEX":0})";

class Requests {
public:
    Requests() {
        sim::Build(computer_, *ParseJson(kComputer));
        bench::Require(host_.emplace().AwaitStartUp(), "start-up");
        ui_.Do("registerService");
        ui_.Do("registerFeatModules");
        ui_.From(kPortable).TakeAll();  // the notice of the locked drive
    }

    // Each of the two kinds, up to that many.
    void RunUpTo(int requests) {
        for (; made_ < requests; ++made_) {
            const Json::Value refused = ui_.Ask(kPortable, kWrongUnlock);
            bench::Require(refused["RESP_TYPE"] == kUnlockReply && refused["DETAIL"] == kWrongPassword, kWrongUnlock);
            bench::Require(ui_.Ask(kDashboard, kPanel).isMember("panel"), kPanel);
        }
    }

private:
    sim::Computer computer_;
    test::UserInterface ui_;
    std::optional<standins::ServiceHost> host_;
    int made_ = 0;
};

void MeasureRequests() {
    Requests requests;
    bench::CompareGrowth("request_memory", kGoal, kFirstRequests, kRequests, [&](int upTo) { requests.RunUpTo(upTo); });
}

}  // namespace
}  // namespace ostrivan

int main() {
    try {
        ostrivan::MeasureRequests();
    } catch (const std::exception& lostReply) {
        ostrivan::bench::Require(false, lostReply.what());
    }
}
