// The requests through which Windows' NVMe drivers reach a controller, besides SCSI commands. Each function takes only
// requests of its own kind, and fails a malformed one as the driver would.
#pragma once

#include "sim/nvme/controller.h"
#include "sim/nvme/firmware.h"

namespace ostrivan::sim {

// IOCTL_SCSI_MINIPORT "NvmeMini" of the maker's driver: a raw command. One for the I/O queue is only recorded.
bool ServeNativeRequest(ControlRequest& request, NvmeController& controller);

// IOCTL_SCSI_MINIPORT "FIRMWARE" of the storage stack: slot information, download and activation.
bool ServeFirmwareRequest(ControlRequest& request, NvmeController& controller, const NvmeFirmware& firmware);

// IOCTL_STORAGE_QUERY_PROPERTY for a protocol-specific property: Identify, a log page or a feature.
bool ServeProtocolQuery(ControlRequest& request, NvmeController& controller);

}  // namespace ostrivan::sim
