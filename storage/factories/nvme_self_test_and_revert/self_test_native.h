// The self-test of an NVMe drive on our own driver.
#pragma once

#include "interfaces/storage/nvme_transfer.h"
#include "storage/commands/factory/command_object_over.h"
#include "storage/commands/nvme/command_guard.h"
#include "storage/factories/nvme_self_test_and_revert/self_test_base.h"

namespace ostrivan {

class KivNVMeDevSelfTest final : public CommandObjectOver<NVMeSelfTestBase, INVMeXfer> {
public:
    using CommandObjectOver::CommandObjectOver;

    int Execute(int32_t extended) override;
    int AbortTest() override;
    int GetLatestExeStatus(uint8_t* status) override;
    int GetProgPercentage(uint8_t* percent) override;
    int GetLogList(std::vector<SelfTestLogEntry>* list) override;
    int GetExpectedTime(int32_t* shortSeconds, int32_t* extendedSeconds) override;
    bool IsTestInProgress() override;

private:
    NVMeSelfTestLog ReadLog();
    NVMeIdentifyInfo IdentifyController();
};

}  // namespace ostrivan
