#pragma once

#include "common/json.h"
#include "sim/ata/sata_drive.h"
#include "sim/volume.h"
#include "tests/support/feature_test.h"

namespace ostrivan::test {

class Compatibility : public FeatureTest {
protected:
    // 465.76 GiB, with the world wide name 1234h and a half-full volume of 1000 MiB.
    sim::SataDrive& AddSataDrive() {
        auto& drive = computer.Add<sim::SataDrive>(
            sim::DriveSetup{.model = "Model A", .serial = "SA", .firmware = "FA", .capacity = 500'107'862'016});
        drive.identifyWords = {{108, 0}, {109, 0}, {110, 0}, {111, 0x1234}};
        sim::AddVolume(drive, {.letter = L'D', .label = L"\xE9", .usedBytes = 500 * sim::kMiB},
                       {.offset = sim::kMiB, .length = 1000 * sim::kMiB});
        return drive;
    }

    static std::string ExportRequest(const std::string& path) {
        Json::Value request;
        request["SC_CMD_TYPE"] = 2;
        request["SC_FILE_PATH"] = path;
        return WriteJson(request);
    }

    static std::string Reply(int type) { return R"({"RESP_TYPE":)" + std::to_string(type) + "}\n"; }
};

}  // namespace ostrivan::test
