#include "storage/core/ata/scsi_transport.h"

#include <algorithm>

#include "common/log.h"
#include "common/text.h"
#include "storage/commands/nvme/nvme_exception.h"

// An error line in the name of the concrete transport.
#define LOG_ERROR_IN(operation, message) \
    LOG_AT(LOG_SITE_AS((std::string(className_) + "::" + (operation)).c_str()), kLogError, message)

namespace ostrivan {

using Direction = ScsiPassThrough::Direction;

int ScsiTransport::Open() {
    drive_ = platform::Device(AnsiToWide(path_), platform::kReadWrite);
    if (drive_) return kSuccess;

    LOG_ERROR_IN(__func__, L"Failed to open device, path: " << path_ << L", err: " << GetLastError());
    return kXferOpenFailed;
}

int ScsiTransport::Close() {
    drive_ = {};
    return kSuccess;
}

int ScsiTransport::NonData(const uint8_t* cdb, uint32_t cdbLength, uint32_t timeout) {
    return Execute(__func__, {cdb, cdbLength}, Direction::None, {}, timeout);
}

int ScsiTransport::DataIn(const uint8_t* cdb, uint32_t cdbLength, Bytes& data, uint32_t timeout) {
    return Execute(__func__, {cdb, cdbLength}, Direction::In, data, timeout);
}

// The system only reads the buffer of a data-out request, so it needs no copy: it may hold a password.
int ScsiTransport::DataOut(const uint8_t* cdb, uint32_t cdbLength, const Bytes& data, uint32_t timeout) {
    return Execute(__func__, {cdb, cdbLength}, Direction::Out, data, timeout);
}

int ScsiTransport::Execute(const char* operation, ByteView cdb, Direction direction, ByteView data, uint32_t timeout) {
    if (cdb.size() > ScsiPassThrough::kMaxCdbLength) {
        LOG_ERROR_IN(operation, L"CDB is too long, length: " << cdb.size());
        return kFailure;
    }
    try {
        const int result = _DataInOut({.cdb = cdb,
                                       .direction = direction,
                                       .data = data.data(),
                                       .length = static_cast<uint32_t>(data.size()),
                                       .timeout = timeout,
                                       .senseLength = kSenseSize});
        return result == kSuccess ? kSuccess : ReportFailure(result);
    } catch (const std::exception& exception) {
        LOG_ERROR_IN(operation, L"std exception, what: " << exception.what());
        return kXferException;
    } catch (...) {
        LOG_ERROR_IN(operation, L"Unexpected error occurred, err: " << GetLastError());
        return kFailure;
    }
}

int ScsiTransport::_DataInOut(const ScsiPassThrough::Command& command) {
    ScsiPassThrough request(command);
    if (const int result = Open(); result != kSuccess) {
        LOG_ERROR_IN(__func__, L"Failed to open device, err: " << result);
        return result;
    }
    const bool accepted = request.Send(drive_);
    const DWORD error = GetLastError();
    Close();

    if (!accepted) {
        LOG_ERROR_IN(__func__, L"IOCTL failed, err: " << error);
        return kXferRejected;
    }
    std::ranges::copy(request.Sense(), sense_.begin());
    if (request.Status() != ScsiPassThrough::kStatusGood) {
        LOG_ERROR_IN(__func__, L"SCSI status is not ok, status: " << request.Status());
        return kXferScsiStatus;
    }
    return kSuccess;
}

int WinSNT::ReportFailure(int failure) const {
    switch (failure) {
        case kXferOpenFailed: throw NVMeCmdException(NVMeCmdException::kOpenFailed, GetLastError());
        case kXferRejected: throw NVMeCmdException(NVMeCmdException::kBridgeTransfer, GetLastError());
        default: throw NVMeCmdException(NVMeCmdException::kDeviceStatus, GetLastError());
    }
}

}  // namespace ostrivan
