// The self-test of an NVMe drive on a translating driver, through the vendor tunnel. Every operation answers kFailure
// when the tunnel's status does not confirm its request.
#pragma once

#include "interfaces/storage/snt_transfer.h"
#include "storage/commands/factory/command_object_over.h"
#include "storage/commands/nvme/command_guard.h"
#include "storage/factories/nvme_self_test_and_revert/self_test_base.h"

namespace ostrivan {

class KivDevSelfTestSNT final : public CommandObjectOver<NVMeSelfTestBase, ISNTXfer> {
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
    int _ExecuteImp(int32_t extended);
    int _AbortTest();
};

}  // namespace ostrivan
