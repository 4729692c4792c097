#pragma once

#include "common/json.h"
#include "sim/drive.h"
#include "tests/support/feature_test.h"

namespace ostrivan::test {

inline constexpr char kReverted[] = "{\"RESP_TYPE\":2}\n";
inline constexpr char kNotCarriedOut[] = "{\"RESP_TYPE\":3}\n";

inline std::string Failed(int error) {
    return "{\"ERROR_TYPE\":" + std::to_string(error) + ",\"RESP_TYPE\":0}\n";
}

class RevertTest : public FeatureTest {
protected:
    Json::Value Request(int command, const sim::Drive& drive, const std::string& psid = "") {
        Json::Value request;
        request["PR_CMD_TYPE"] = command;
        request["PR_DISK_INDEX"] = service.IndexOf(drive);
        request["PR_PSID"] = psid;
        return request;
    }

    int Support(const sim::Drive& drive) { return Ask(WriteJson(Request(1, drive)))["PR_SUPPORT"].asInt(); }
    std::string Revert(const sim::Drive& drive, const std::string& psid) {
        return AskText(WriteJson(Request(2, drive, psid)));
    }

    static void PutData(sim::Drive& drive) { ASSERT_TRUE(drive.sectors.Write(kDataSector, RandomBytes(512))); }
    static bool HasData(sim::Drive& drive) {
        Bytes sector(512);
        return drive.sectors.Read(kDataSector, sector) && sector == RandomBytes(512);
    }

private:
    static constexpr uint64_t kDataSector = 4096;
};

}  // namespace ostrivan::test
