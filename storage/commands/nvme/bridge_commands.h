// Identify data and the health log of the NVMe drive inside a portable drive, through its USB bridge.
//
// Each class works on its own clone of the transport that it is given.
#pragma once

#include <cstdint>
#include <string>

#include "common/log.h"
#include "common/owned.h"
#include "interfaces/storage/scsi_transfer.h"
#include "storage/commands/nvme/bridge_pass_through.h"
#include "storage/commands/nvme/health_fields.h"
#include "storage/commands/nvme/identify_data.h"
#include "storage/commands/scsi/sense.h"

namespace ostrivan {

// The first three operations throw NVMeCmdException, and then leave their argument untouched.
class SNTIdentify : SCSICommandBase {
public:
    explicit SNTIdentify(IScsiXfer& xfer) : xfer_(xfer.Clone()) {}

    void GetCtrlData(NVMeIdentifyInfo& info);
    void GetNsData(NVMeNamespaceInfo& info);
    // The bridge's firmware version, as six hexadecimal digits.
    void GetBBVersion(std::string& version);
    // A value from the vendor's area of Identify Controller; false when it could not be read.
    bool GetRBuf(std::uint32_t* value);

private:
    Bytes Fetch(const LogSite& site, ByteView cdb, std::size_t size, std::int32_t transferFailure);
    bool WasRejected(const LogSite& site) const;

    Owned<IScsiXfer> xfer_;
};

class SNTGetLogPage {
public:
    explicit SNTGetLogPage(IScsiXfer& xfer) : xfer_(xfer.Clone()) {}

    // An empty table when the command fails.
    SmartHealthFieldTable GetSmartAndHealthInfo(bool withTemperatures);

private:
    bool SendCommand(const LogSite& site, const Bytes& entry);
    bool Receive(const LogSite& site, BridgePhase phase, Bytes& data);

    Owned<IScsiXfer> xfer_;
};

}  // namespace ostrivan
