// NVMe commands through our own driver's miniport request; Read and Write as SCSI commands to the namespace's disk.
#pragma once

#include "interfaces/storage/nvme_transfer.h"
#include "storage/core/nvme/driver_requests.h"
#include "storage/core/nvme/nvme_detail.h"

namespace ostrivan {

class NVMeXfer final : public Implements<INVMeXfer> {
public:
    explicit NVMeXfer(NVMeCtrlInfo controller) : controller_(std::move(controller)) {}

    void Release() override { delete this; }
    INVMeXfer* Clone() override { return new NVMeXfer(controller_); }

    int AdminNonData(NVMeCompletionEntry& completion, const NVMeSubmissionEntry& command, uint32_t timeout) override;
    int AdminDataOut(NVMeCompletionEntry& completion, const NVMeSubmissionEntry& command, const uint8_t* data,
                     uint32_t length, uint32_t timeout) override;
    int AdminDataIn(NVMeCompletionEntry& completion, const NVMeSubmissionEntry& command, uint8_t* data, uint32_t length,
                    uint32_t timeout) override;
    int IONonData(NVMeCompletionEntry& completion, const NVMeSubmissionEntry& command, uint32_t timeout) override;
    int IODataOut(NVMeCompletionEntry& completion, const NVMeSubmissionEntry& command, const uint8_t* data,
                  uint32_t length, uint32_t timeout) override;
    int IODataIn(NVMeCompletionEntry& completion, const NVMeSubmissionEntry& command, uint8_t* data, uint32_t length,
                 uint32_t timeout) override;

private:
    struct Exchange {
        NativeRequest::Queue queue;
        NativeRequest::Direction direction;
        NVMeCompletionEntry& completion;
        const NVMeSubmissionEntry& command;
        uint32_t timeout;
        const uint8_t* data = nullptr;  // written to for Direction::FromDevice
        uint32_t length = 0;
    };

    int Dispatch(const Exchange& exchange);
    int _SendMiniportRequest(const Exchange& exchange);
    int _SendScsiReadWrite(const Exchange& exchange);

    NVMeCtrlInfo controller_;
};

}  // namespace ostrivan
