#include "storage/commands/nvme/snt_command.h"

namespace ostrivan {
namespace {

// The transport has one kind of reference for sense and CDB, but only reads the CDB.
ScsiBufferRef CdbRef(ByteView cdb) {
    return {const_cast<std::uint8_t*>(cdb.data()), static_cast<std::uint32_t>(cdb.size())};
}

}  // namespace

int SNTCommandBase::DataIn(ByteView cdb, std::span<std::uint8_t> data) {
    return xfer_->DataIn(ClearedSense(), CdbRef(cdb), data.data(), data.size(), nvme::kTimeoutSeconds);
}

int SNTCommandBase::DataOut(ByteView cdb, ByteView data, std::uint32_t timeout) {
    return xfer_->DataOut(ClearedSense(), CdbRef(cdb), data.data(), data.size(), timeout);
}

void SNTCommandBase::RequireGoodStatus(const LogSite& site, int result, const wchar_t* before,
                                       const wchar_t* after) const {
    if (result == kXferScsiStatus) {
        LOG_AT(site, kLogError, before << result << after);
        throw NVMeCmdException(NVMeCmdException::kDeviceStatus);
    }
    RequireTransfer(site, result, before, after);
}

void SNTCommandBase::RequireTransfer(const LogSite& site, int result, const wchar_t* before,
                                     const wchar_t* after) const {
    if (result != kSuccess) {
        LOG_AT(site, kLogError, before << result << after);
        throw NVMeCmdException(NVMeCmdException::kNotCarriedOut, xfer_->lastError);
    }
}

ScsiBufferRef SNTCommandBase::ClearedSense() {
    sense_ = {};
    return {sense_.data(), kSenseBufferSize};
}

}  // namespace ostrivan
