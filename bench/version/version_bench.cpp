/*
 * Times the version manager's handling of a large server reply against a bare parse of the same
 * text. The reply is built once, given to the test server and requested through SendT2AndParseData
 * before any timing, so that call must stay ahead of the rounds. Each round then runs ParseJsonR2
 * and checks its result and the number of drives.
 */
#include "bench/support/measure.h"
#include "common/json.h"
#include "common/owned.h"
#include "common/text.h"
#include "interfaces/version/version_manager.h"
#include "tests/support/updates/update_server.h"

namespace ostrivan {
namespace {

constexpr int kDrives = 32;
// Each drive brings one entry from Function as well, so the reply holds 64 + 32 = 96 of them.
constexpr int kModules = 64;

// The parse result is dereferenced unchecked, here and in Drive, so the templates must stay valid
// JSON.
Json::Value Function(int number) {
    return *ParseJson(Format(R"({"FUNCNAME": "Module%d", "ORINAME": "module", "VER": "1.2.3", "ONLYBL": false,
                                 "NOTICE": "Mends a fault in the handling of large drives."})",
                             number));
}

Json::Value Drive(int number) {
    Json::Value drive = *ParseJson(R"({
        "MODELNAME": "Velmora SSD N720 1TB", "FW": "1B2Q", "LATESTFW": "2B2Q", "VELMORA": true, "GENUINE": 1,
        "TEMP": {"WARNTEMP": 70, "CRITICALTEMP": 85}, "PB": {"SR": 3500, "SW": 3300, "RR": 600000, "RW": 550000},
        "BMPROFILE": {"SRCHUNKSIZE": 128, "SRQUEUEDEPTH": 32, "SRTHREADCOUNT": 1, "SWCHUNKSIZE": 128,
                      "SWQUEUEDEPTH": 32, "SWTHREADCOUNT": 1, "RRCHUNKSIZE": 4, "RRQUEUEDEPTH": 32,
                      "RRTHREADCOUNT": 4, "RWCHUNKSIZE": 4, "RWQUEUEDEPTH": 32, "RWTHREADCOUNT": 4,
                      "MEASURECOUNT": 1, "SANDBOXSIZE": 1024},
        "EXCEPTFUNCLIST": [{"FUNCNAME": "TARVO", "ORINAME": "TARVO"}],
        "SSDCOMPNOTICE": [{"ITEM": "DRIVER", "CHECK": "1.0", "LANGUAGE": "EN", "FEEDBACK": "Old driver", "LEVEL": 1}]})");
    // Gives each drive a serial number of its own, padded to twelve digits: 7 becomes
    // VLM000000000007.
    drive["SN"] = Format("VLM%012d", number);
    drive["SSDFUNCLIST"].append(Function(number));
    return drive;
}

// ParseJsonR2 also renders, encrypts and stores the cache, and that counts too.
void MeasureServerReply() {
    Json::Value reply;
    for (int number = 0; number < kModules; ++number) reply["COMMON"].append(Function(number));
    for (int number = 0; number < kDrives; ++number) reply["SSDLIST"].append(Drive(number));
    const std::string text = WriteJson(reply);
    const test::UpdateServer server;
    server.Reply("T2", text);
    const Owned<IVM> manager(CreateNew_VM());
    manager->SendT2AndParseData();

    const auto ours = [&] {
        // The count must still be 32 in the last round, so drives piling up from round to round
        // would end the benchmark.
        bench::Require(manager->ParseJsonR2() == kSuccess && manager->GetSSDCount() == kDrives, "parse the reply");
    };
    const auto bareParse = [&] { bench::Require(ParseJson(text).has_value(), "parse the text"); };
    // Only our side waits for the registry and a file, so the rounds must outlast a busy moment of the machine.
    bench::Compare("server_reply", 3, ours, bareParse, /*rounds=*/500);
}

}  // namespace
}  // namespace ostrivan

int main() {
    ostrivan::MeasureServerReply();
}
