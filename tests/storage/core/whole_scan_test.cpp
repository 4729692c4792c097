// The manager, the real factories and both scanners together.
#include "common/json.h"
#include "common/text.h"
#include "sim/ata/sata_drive.h"
#include "sim/ata/usb_drive.h"
#include "sim/nvme/bridge_drive.h"
#include "sim/nvme/nvme_drive.h"
#include "tests/support/simulated_test.h"
#include "tests/support/storage_stack.h"

namespace ostrivan::test {
namespace {

using sim::DriveSetup;
using sim::NvmeDriver;
using testing::ElementsAre;

class WholeScan : public SimulatedTest {
protected:
    std::vector<std::string> Scan(const char* path = nullptr) {
        std::vector<std::string> lines;
        for (const IKivDevIndex* index : stack.Scan(path)) {
            const Json::Value detail = ParseJson(index->GetDetail()).value();
            lines.push_back(Format("disk %d: type %d, road %d", index->GetPhyDriveNum(),
                                   static_cast<int>(index->GetType()), detail.get("PT", detail["PT_TYPE"]).asInt()));
        }
        return lines;
    }

    StorageStack stack;
};

TEST_F(WholeScan, ListsEveryDriveOnceWithTheNVMeNamespacesLast) {
    EXPECT_THAT(Scan(), testing::IsEmpty());

    auto& inbox = computer.Add<sim::NvmeDrive>();
    inbox.AddNamespace();
    computer.Add<sim::SataDrive>();
    computer.Add<sim::NvmeDrive>(DriveSetup{}, NvmeDriver::kMaker);
    computer.Add<sim::ScsiDrive>();
    computer.Add<sim::NvmeDrive>(DriveSetup{}, NvmeDriver::kRaid);
    computer.Add<sim::UsbDrive>();
    computer.Add<sim::NvmeDrive>(DriveSetup{}, NvmeDriver::kUnknown);
    computer.Add<sim::NvmeBridgeDrive>();

    EXPECT_THAT(Scan(), ElementsAre("disk 2: type 1, road 2", "disk 4: type 3, road 0", "disk 6: type 4, road 1",
                                    "disk 8: type 5, road 3", "disk 0: type 2, road 2", "disk 1: type 2, road 2",
                                    "disk 3: type 2, road 1", "disk 5: type 2, road 2", "disk 7: type 2, road 0"));
    EXPECT_THAT(Scan(WideToAnsi(inbox.InterfacePath()).c_str()), ElementsAre("disk 0: type 3, road 0"));
}

}  // namespace
}  // namespace ostrivan::test
