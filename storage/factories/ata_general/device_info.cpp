#include "storage/factories/ata_general/device_info.h"

#include <utility>

#include "storage/commands/ata/read_buffer.h"
#include "storage/commands/scsi/bridge_reads.h"

namespace ostrivan {
namespace {

constexpr uint32_t kBridgeTimeoutSeconds = 15;

std::string PathOf(const IKivCDevIndex& device) {
    return device.GetPath() ? device.GetPath() : "";
}

}  // namespace

KivDevInfoAta::KivDevInfoAta(Owned<IAtaXfer> ata, Owned<IScsiXfer> scsi)
    : scsi_(std::move(scsi)), identifyXfer_(std::move(ata)), readBufferXfer_(identifyXfer_->Clone()) {}

int KivDevInfoAta::Execute() {
    return GuardAtaCommand(LOG_SITE, [&] {
        ATAIdentifyInfo identity;
        ATAIdentifyDevice(*identifyXfer_).IdentifyDevice(identity);
        identity_ = std::move(identity);
        ReadBufferCode();
    });
}

// The buffer code is no part of the drive's identity: a drive without it, or that fails to give it, still shows.
void KivDevInfoAta::ReadBufferCode() {
    bufferCode_.clear();
    if (!identity_.readBufferSupported) return;
    try {
        ATAReadBuffer(*readBufferXfer_).ReadBuffer(bufferCode_);
    } catch (const KivCommandsLExcept& error) {
        LogCommandError(LOG_SITE, error);
        bufferCode_.clear();
    }
}

const char* KivDevInfoAta::GetBBVersion() {
    if (!scsi_) return nullptr;

    const auto read = [&]() -> const char* {
        Bytes answer(kBridgeVersionAnswerSize);
        if (scsi_->DataIn(kBridgeVersionCdb, sizeof kBridgeVersionCdb, answer, kBridgeTimeoutSeconds) != kSuccess) {
            LOG_ERROR(L"Failed to get version");
            return nullptr;
        }
        bridgeVersion_ = BridgeVersionOf(answer);
        return bridgeVersion_.c_str();
    };
    return Guard(LOG_SITE, nullptr, read, {.before = L"std exception, what: "});
}

KivDevInfoScsi::KivDevInfoScsi(const IKivCDevIndex& device) : inquiry_(PathOf(device)), capacity_(PathOf(device)) {}

int KivDevInfoScsi::Execute() {
    return GuardAtaCommand(LOG_SITE, [&] {
        inquiry_.Inquiry();
        identity_.model = inquiry_.productIdentification;
        identity_.firmwareRevision = inquiry_.productRevisionLevel;
        identity_.vendorText = inquiry_.vendorIdentification;

        inquiry_.InquirySupportedVPD();
        inquiry_.InquiryBlockDeviceCharacteristics();
        inquiry_.InquiryUnitSerialNumber();
        identity_.solidState = inquiry_.solidState;
        identity_.serialNumber = inquiry_.unitSerialNumber;

        capacity_.ReadCapacity();
        identity_.logicalSectorSize = capacity_.blockLength;
        identity_.totalSectors = capacity_.lastLogicalBlock + 1;
    });
}

}  // namespace ostrivan
