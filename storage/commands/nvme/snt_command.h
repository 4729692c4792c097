// The base of the classes that reach an NVMe drive through a driver's SCSI-to-NVMe translation (SNT).
//
// Each works on its own clone of the transport that it is given, and reports a failure by logging it and throwing
// NVMeCmdException.
#pragma once

#include <array>
#include <span>

#include "common/bytes.h"
#include "common/log.h"
#include "common/owned.h"
#include "interfaces/storage/snt_transfer.h"
#include "storage/commands/nvme/nvme_exception.h"
#include "storage/commands/nvme/queue_entries.h"
#include "storage/commands/scsi/sense.h"

namespace ostrivan {

class SNTCommandBase : SCSICommandBase {
public:
    explicit SNTCommandBase(ISNTXfer& xfer) : xfer_(xfer.Clone()) {}

protected:
    static constexpr const wchar_t* kLogTag = L"KivCommands";

    // Both answer the transport's result.
    int DataIn(ByteView cdb, std::span<std::uint8_t> data);
    int DataOut(ByteView cdb, ByteView data, std::uint32_t timeout = nvme::kTimeoutSeconds);
    // Of the last exchange.
    std::int32_t SenseKey() const { return LastSense().senseKey; }
    SenseInfo LastSense() const { return _ParseSense(sense_.data()); }

    // Unless `result` is kSuccess, both log it between `before` and `after`, and throw. The first tells a status from
    // the drive (kDeviceStatus) from a transfer that failed; to the second all is the same.
    void RequireGoodStatus(const LogSite& site, int result, const wchar_t* before, const wchar_t* after = L"") const;
    void RequireTransfer(const LogSite& site, int result, const wchar_t* before, const wchar_t* after = L"") const;

    ISNTXfer& Xfer() { return *xfer_; }

private:
    ScsiBufferRef ClearedSense();

    Owned<ISNTXfer> xfer_;
    std::array<std::uint8_t, kSenseBufferSize> sense_{};
};

}  // namespace ostrivan
