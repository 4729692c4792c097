#include <thread>

#include "common/text.h"
#include "interfaces/storage/block_access.h"
#include "interfaces/storage/device_info.h"
#include "interfaces/storage/drive_authentication.h"
#include "interfaces/storage/firmware_update.h"
#include "interfaces/storage/low_power_mode.h"
#include "interfaces/storage/optimization_info.h"
#include "interfaces/storage/psid_revert.h"
#include "interfaces/storage/security_checks.h"
#include "interfaces/storage/self_test.h"
#include "interfaces/storage/smart_info.h"
#include "sim/ata/sata_drive.h"
#include "tests/storage/nvme/nvme_test.h"

namespace ostrivan::test {
namespace {

struct Served {
    std::string id;
    bool onUnknownDriver;
};

const Served kServed[] = {
    {IKivDevInfo::kId, true},           {IKivDevSSDAuth::kId, false},        {IKivDevFWUpdate::kId, false},
    {IKivDevSMARTInfo::kId, false},     {IKivDevInfo4PO::kId, true},         {IKivLowPowerMode::kId, true},
    {IKivTcgCheck::kId, true},          {IKivClass0Check::kId, true},        {IKiveDriveCheck::kId, true},
    {IKivDevDMARead::kId, false},       {IKivDevDMAWrite::kId, true},        {IKivGetSecurityStatus::kId, false},
    {IKivClass0PSIDRevert::kId, false}, {IKivTcgPSIDRevertSend::kId, false}, {IKivTcgPSIDRevertReceive::kId, false},
    {IKivDevSmartSelfTest::kId, false},
};

class NvmeRouting : public NvmeTest {
protected:
    bool Serves(IKivDevIndex& index, const std::string& id) {
        Owned<ICommandObject> object;
        const int result = stack.Manager().CreateObject(Out(object), &index, id.c_str());
        EXPECT_EQ(result, object ? 1 : 2) << id;
        return object != nullptr;
    }
};

TEST_F(NvmeRouting, ServesEachInterfaceOnTheDriversThatCanCarryIt) {
    for (const NvmeDriver driver : {NvmeDriver::kInbox, NvmeDriver::kMaker, NvmeDriver::kRaid, NvmeDriver::kUnknown}) {
        auto& drive = AddDrive(driver);
        IKivDevIndex& index = stack.IndexOf(drive);
        for (const auto& [id, onUnknownDriver] : kServed) {
            EXPECT_EQ(Serves(index, id), driver != NvmeDriver::kUnknown || onUnknownDriver) << id;
        }
        EXPECT_EQ(drive.RequestCount(), 0);
    }
    EXPECT_THAT(Logged(), testing::ContainsRegex("KivN05 N05Fact::_CreateImp \\d+ Failed to create. Unknown PTType"));
    EXPECT_THAT(Logged(), testing::ContainsRegex("KivN06 N06Fact::_CreateImp \\d+ Failed to create object"));
}

TEST_F(NvmeRouting, MatchesIdentifiersExactlyAndOnlyForNvmeDrives) {
    IKivDevIndex& index = stack.IndexOf(AddDrive());
    for (const auto& [id, unused] : kServed) {
        EXPECT_FALSE(Serves(index, ToLower(id)));
        EXPECT_FALSE(Serves(index, id.starts_with('{') ? id.substr(1, id.size() - 2) : "{" + id + "}"));
    }

    IKivDevIndex& sata = stack.IndexOf(computer.Add<sim::SataDrive>());
    for (const char* id : {IKivLowPowerMode::kId, IKivDevDMAWrite::kId, IKivClass0PSIDRevert::kId}) {
        EXPECT_FALSE(Serves(sata, id));
    }
}

// The drive answers only the request that it received last, whichever library sent it.
TEST_F(NvmeRouting, KeepsTheTunnelRequestsOfTwoLibrariesApart) {
    auto& drive = AddDrive(NvmeDriver::kInbox, {.capacity = uint64_t{4096} << 20, .sectorSize = 4096});
    drive.controller.identity.mdts = 5;
    const auto lowPower = Create<IKivLowPowerMode>(drive);  // KivN03
    const auto reader = Create<IKivDevDMARead>(drive);      // KivN05
    drive.SetSpeed(std::chrono::microseconds(100));

    std::jthread checker([&] {
        for (int i = 0; i < 40; ++i) {
            bool status = false;
            EXPECT_EQ(lowPower->CheckLPMStatus(&status), 1);
            EXPECT_TRUE(status);
        }
    });
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(reader->ExecIdentifyDisk(0), 1);
        EXPECT_EQ(reader->GetTotalSectors(), uint64_t{1} << 20);
        EXPECT_EQ(reader->GetMaxTransferSize(), 131072u);
    }
    checker.join();
    EXPECT_TRUE(EachTunnelRequestMetItsAnswer(drive));
}

}  // namespace
}  // namespace ostrivan::test
