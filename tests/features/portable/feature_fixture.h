#pragma once

#include "common/json.h"
#include "common/text.h"
#include "sim/ata/sat_portable_drive.h"
#include "sim/portable/pci_portable_drive.h"
#include "sim/portable/tcg_portable_drive.h"
#include "tests/support/feature_test.h"

namespace ostrivan::test {

class PortableFeatureTest : public FeatureTest {
protected:
    static constexpr int kDone = -1;

    // `more` is further members of the request, for the drive of index 0.
    static std::string Request(int command, const std::string& more = "") {
        return Format(R"({"CMD_TYPE":%d,"useIndex":true,"diskIndex":0%s%s})", command, more.empty() ? "" : ",",
                      more.c_str());
    }

    // kDone, or the manager's code for the failure.
    static int Outcome(const Json::Value& reply) { return reply["ERROR"] == 1 ? kDone : reply["DETAIL"].asInt(); }

    int Do(int command, const std::string& more = "") {
        const Json::Value reply = Ask(Request(command, more));
        EXPECT_EQ(reply["RESP_TYPE"], command);
        return Outcome(reply);
    }

    Json::Value State() { return Ask(Request(2))["Result"]; }
};

using PortableDrives = testing::Types<sim::TcgPortableDrive, sim::PciPortableDrive, sim::SatPortableDrive>;

}  // namespace ostrivan::test
