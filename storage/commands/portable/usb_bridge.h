// The USB bridge of a portable drive as a SCSI target: single commands with their failure logged, and the bridge's own
// maintenance commands. Every operation answers kSuccess or kFailure, logs in the name of `site` and throws nothing.
#pragma once

#include "common/bytes.h"
#include "common/log.h"
#include "interfaces/storage/scsi_transfer.h"

namespace ostrivan::portable {

// Asks the bridge to present the drive to the host afresh.
inline constexpr uint8_t kRelinkCdb[6] = {0xE8};

class UsbBridge {
public:
    // `xfer` is borrowed.
    UsbBridge(IScsiXfer& xfer, uint32_t timeoutSeconds) : xfer_(xfer), timeout_(timeoutSeconds) {}

    // The transport's result follows `failure` in the log.
    int DataOut(const LogSite& site, ByteView cdb, const Bytes& data,
                const wchar_t* failure = L"Failed DataOut, ret: ");
    int DataIn(const LogSite& site, ByteView cdb, Bytes& data, const wchar_t* failure = L"Failed DataIn, ret: ");
    int NonData(const LogSite& site, ByteView cdb);

    // A failed read leaves the caller's value as it was.
    int ReadAsicType(const LogSite& site, uint16_t* type);
    int ReadConfig(const LogSite& site, uint8_t* config);
    int WriteConfig(const LogSite& site, const uint8_t* config);
    // `marker` is the byte that this kind of bridge expects behind the image. An image that is empty, or too long for
    // the frame's length field, is refused.
    int WriteFirmware(const LogSite& site, ByteView image, uint8_t marker);

private:
    IScsiXfer& xfer_;
    uint32_t timeout_;
};

}  // namespace ostrivan::portable
