// The firmware of the NVMe drive inside, through the bridge's pass-through, and the bridge's own maintenance commands.
#include "common/guard.h"
#include "storage/commands/nvme/bridge_commands.h"
#include "storage/commands/nvme/bridge_pass_through.h"
#include "storage/factories/nvme_portable/portable_tcg.h"

namespace ostrivan {
namespace {

// Slot 0 lets the drive choose.
constexpr NVMeCmdData kCommit{.opcode = nvme::kFirmwareCommit, .cdw10 = nvme::kReplaceAndActivateAtReset};
constexpr uint8_t kBridgeFirmwareMarker = 0x5A;

}  // namespace

int Kiv_PortableWithTCG::FirmwareImageDownload(const Bytes& chunk, uint32_t offset) {
    if (!portable::IsWholeFirmwareChunk(LOG_SITE, chunk.size(), offset)) return kFailure;
    return SendAdminCommand(LOG_SITE, NVMeCmdData::FirmwareImageDownload(static_cast<uint32_t>(chunk.size()), offset),
                            chunk);
}

int Kiv_PortableWithTCG::FirmwareImageCommit() {
    return SendAdminCommand(LOG_SITE, kCommit, {});
}

int Kiv_PortableWithTCG::SendAdminCommand(const LogSite& site, const NVMeCmdData& command, const Bytes& data) {
    const auto direction = data.empty() ? BridgeDirection::None : BridgeDirection::ToDrive;
    const auto cdb = [&](BridgePhase phase, const Bytes& moved) {
        return MakeBridgePhaseCdb(phase, direction, static_cast<uint32_t>(moved.size()));
    };
    return Guard(site, kFailure, [&] {
        const Bytes entry = ByteView(command.MakeSubmissionEntry()).ToBytes();
        if (bridge_.DataOut(site, cdb(BridgePhase::Command, entry), entry) != kSuccess) return kFailure;

        const auto dataCdb = cdb(BridgePhase::Data, data);
        const int moved = data.empty() ? bridge_.NonData(site, dataCdb) : bridge_.DataOut(site, dataCdb, data);
        if (moved != kSuccess) return kFailure;

        Bytes answer(sizeof(NVMeCompletionEntry));
        if (bridge_.DataIn(site, cdb(BridgePhase::Completion, answer), answer) != kSuccess) return kFailure;

        const NVMeCompletionData completion(answer);
        const bool committed = command.opcode == nvme::kFirmwareCommit && completion.NeedsConventionalReset();
        if (completion.Succeeded() || committed) return kSuccess;
        LOG_AT(site, kLogError, L"Not expected status code");
        return kFailure;
    });
}

int Kiv_PortableWithTCG::GetRbuf(uint32_t* value) {
    if (!value) return kFailure;
    *value = 0;
    if (Guard(LOG_SITE, false, [&] { return SNTIdentify(*xfer_).GetRBuf(value); })) return kSuccess;
    LOG_ERROR(L"Failed to get buffer");
    return kFailure;
}

int Kiv_PortableWithTCG::GetBridgeASICType(uint16_t* type) {
    return bridge_.ReadAsicType(LOG_SITE, type);
}

int Kiv_PortableWithTCG::ReadBridgeConfig(uint8_t* config) {
    return bridge_.ReadConfig(LOG_SITE, config);
}

int Kiv_PortableWithTCG::WriteBridgeConfig(const uint8_t* config) {
    return bridge_.WriteConfig(LOG_SITE, config);
}

int Kiv_PortableWithTCG::WriteBridgeFirmware(const Bytes& image) {
    return bridge_.WriteFirmware(LOG_SITE, image, kBridgeFirmwareMarker);
}

int Kiv_PortableWithTCG::Relink() {
    return bridge_.NonData(LOG_SITE, portable::kRelinkCdb);
}

}  // namespace ostrivan
