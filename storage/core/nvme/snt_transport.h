// Reaches an NVMe drive through what the inbox and RAID drivers offer. SCSI commands go to the index's own namespace;
// firmware requests and property queries, which concern the controller, go to its first.
#pragma once

#include "interfaces/storage/snt_transfer.h"
#include "storage/commands/scsi/pass_through.h"
#include "storage/core/nvme/driver_requests.h"
#include "storage/core/nvme/nvme_detail.h"

namespace ostrivan {

class SNTXfer final : public Implements<ISNTXfer> {
public:
    explicit SNTXfer(NVMeCtrlInfo controller) : controller_(std::move(controller)) {}

    ISNTXfer* Clone() override { return new SNTXfer(controller_); }
    void Release() override { delete this; }

    int NonData(ScsiBufferRef, ScsiBufferRef, uint32_t) override { return kXferFailed; }
    int DataOut(ScsiBufferRef sense, ScsiBufferRef cdb, const uint8_t* data, uint32_t length,
                uint32_t timeout) override;
    int DataIn(ScsiBufferRef sense, ScsiBufferRef cdb, uint8_t* data, uint32_t length, uint32_t timeout) override;

    int InboxGetFWInfo(InboxFirmwareInfo& info, uint32_t requestSize, uint32_t timeout) override;
    int InboxDownloadFW(uint32_t chunkSize, uint32_t imageOffset, const uint8_t* chunk, uint32_t bufferSize,
                        uint32_t timeout) override;
    int InboxActivateFW(uint8_t slot, uint32_t timeout) override;

    int ExecuteStorageQueryProperty(NVMeQuery type, uint8_t* data, uint32_t length, uint32_t subValue) override;

private:
    int _DataInOut(ScsiPassThrough::Direction direction, ScsiBufferRef sense, ScsiBufferRef cdb, const uint8_t* data,
                   uint32_t length, uint32_t timeout);
    // The answer replaces `request`.
    int SendToFirstNamespace(DWORD controlCode, Bytes& request);
    int SendFirmwareRequest(Bytes& request, uint32_t toleratedReturnCode = 0);
    // False, with `lastError` set, for a request that is too large to be described.
    bool CheckRequestSize(size_t headerSize, uint32_t dataSize);

    NVMeCtrlInfo controller_;
};

}  // namespace ostrivan
