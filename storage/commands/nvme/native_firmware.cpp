#include "storage/commands/nvme/native_firmware.h"

namespace ostrivan {
namespace {

constexpr NVMeCmdData kCommit{.opcode = nvme::kFirmwareCommit,
                              .cdw10 = nvme::kReplaceAndActivateAtReset | nvme::kFirmwareSlot};

}  // namespace

void NVMeFwDownload::DownloadFWImg(ByteView piece, std::uint32_t offset) {
    RequireSuccess(LOG_SITE, SendData(LOG_SITE, NVMeCmdData::FirmwareImageDownload(piece.size(), offset), piece));
}

void NVMeFwActivate::ActivateFW() {
    const NVMeCompletionData completion = Send(LOG_SITE, kCommit);
    if (!completion.NeedsConventionalReset()) FailWithStatus(LOG_SITE, completion);
}

void NVMeFwActivateTessaro::ActivateFW() {
    RequireSuccess(LOG_SITE, Send(LOG_SITE, kCommit));
}

}  // namespace ostrivan
