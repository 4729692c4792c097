#include "linux/ata/ata_dev_xfer.h"

#include "linux/ata/cdb_apt16.h"
#include "linux/crypto/wiped_vector.h"
#include "linux/exceptions.h"

namespace ostrivan {
namespace {

constexpr uint8_t kSenseBufferSize = 32;
constexpr unsigned kDriverSense = 0x08;
constexpr unsigned kGood = 0x00;
constexpr unsigned kCheckCondition = 0x02;

// The additional sense code of SAT's fixed-format answer: "ATA PASS-THROUGH information available".
constexpr uint8_t kAtaInformationAvailable = 0x1D;

[[noreturn]] void ThrowAborted() {
    LogAndThrow<XferException>("SendAtaImp", XferException::eCommandAborted, "Command aborted.");
}

void CheckDelivery(const sg_io_hdr& reply) {
    if (reply.host_status != 0 || (reply.driver_status & ~kDriverSense) != 0 ||
        (reply.status & ~kCheckCondition) != 0) {
        LogAndThrow<XferException>("SendAtaImp", XferException::eDriverStatus, "Driver status error.");
    }
}

// Descriptor sense carries them in the ATA status return descriptor, which the parse insists on; fixed-format sense
// says so by its additional sense code.
bool CarriesAtaRegisters(const SenseData& sense) {
    return sense.responseCode == SenseData::kDescriptorFormat ||
           (sense.asc == 0x00 && sense.ascq == kAtaInformationAvailable);
}

AtaRegs ReturnedRegisters(const SenseData& sense) {
    const bool hasDescriptors = sense.responseCode == SenseData::kDescriptorFormat;
    if (hasDescriptors && sense.senseKey == SenseData::kAbortedCommand) {
        ThrowAborted();
    }
    const AtaRegs regs = hasDescriptors ? ATADevXfer::ParseDescriptorSenseToAtaRegs(sense.information)
                                        : ATADevXfer::ParseFixedSenseToAtaRegs(sense.information);

    // A command that the kernel or a bridge refused comes back with empty registers, which would read as a success.
    // RECOVERED ERROR is the answer to a requested check condition, and counts only where the drive's registers follow.
    const bool senseReportsSuccess = sense.senseKey == SenseData::kNoSense ||
                                     (sense.senseKey == SenseData::kRecoveredError && CarriesAtaRegisters(sense));
    const bool statusReportsFailure = (regs.statusReg & (AtaRegs::kStatusError | AtaRegs::kStatusBusy)) != 0;
    if (!senseReportsSuccess && !statusReportsFailure) {
        ThrowAborted();
    }
    return regs;
}

// A command with data asks for no check condition: some controllers end a PIO data-in with DRQ still set in the final
// status, which the kernel reports as an abort although the data arrived whole. GOOD status, then, is the drive's
// word that it succeeded, and the registers, which nothing returned, stay empty.
AtaRegs JudgeDataCommand(const sg_io_hdr& reply, const std::vector<uint8_t>& sense) {
    const AtaRegs regs = reply.status == kGood ? AtaRegs{} : ReturnedRegisters(ATADevXfer::ParseSenseData(sense));
    if (reply.resid != 0 && (regs.statusReg & (AtaRegs::kStatusError | AtaRegs::kStatusBusy)) == 0) {
        LogAndThrow<XferException>("SendAtaImp", XferException::eIncompleteTransfer, "Transfer incomplete.");
    }
    return regs;
}

}  // namespace

void ATADevXfer::Open() {
    if (!OpenDeviceNode(handle, devicePath)) {
        throw XferException(XferException::eOpenFailed, kOpenFailedText);
    }
}

void ATADevXfer::AtaNonData(AtaRegs& regs, uint32_t timeoutSeconds) {
    SendAtaImp(regs, {}, /*toDevice=*/false, /*hasData=*/false, timeoutSeconds);
}

void ATADevXfer::AtaDataIn(AtaRegs& regs, std::vector<uint8_t>& data, uint32_t timeoutSeconds) {
    SendAtaImp(regs, data, /*toDevice=*/false, /*hasData=*/true, timeoutSeconds);
}

void ATADevXfer::AtaDataOut(AtaRegs& regs, ByteSpan data, uint32_t timeoutSeconds) {
    crypto::WipedBytes scratch(data.begin(), data.end());  // it may hold the password
    SendAtaImp(regs, scratch, /*toDevice=*/true, /*hasData=*/true, timeoutSeconds);
}

void ATADevXfer::SendAtaImp(AtaRegs& regs, std::span<uint8_t> data, bool toDevice, bool hasData,
                            uint32_t timeoutSeconds) {
    std::vector<uint8_t> cdb = MakeScsiCdbFromAtaRegs(regs, toDevice, hasData);
    std::vector<uint8_t> sense(kSenseBufferSize);

    sg_io_hdr request{};
    request.interface_id = 'S';
    request.cmdp = cdb.data();
    request.cmd_len = static_cast<uint8_t>(cdb.size());
    request.sbp = sense.data();
    request.mx_sb_len = kSenseBufferSize;
    request.timeout = TimeoutMilliseconds(timeoutSeconds);
    request.pack_id = static_cast<int>(GetLbaFromAtaRegs(regs));
    request.dxfer_direction = SG_DXFER_NONE;
    if (hasData) {
        request.dxfer_direction = toDevice ? SG_DXFER_TO_DEV : SG_DXFER_FROM_DEV;
        request.dxferp = data.data();
        request.dxfer_len = static_cast<uint32_t>(data.size());
    }

    if (kernel::ScsiIoctl(handle.Get(), request) == -1) {
        Logger::LogErr("SendAtaImp", "Failed to ioctl.");
        throw XferException(XferException::eIoctlFailed, "ioctl failed.");
    }
    CheckDelivery(request);
    regs = hasData ? JudgeDataCommand(request, sense) : ReturnedRegisters(ParseSenseData(sense));
}

std::vector<uint8_t> ATADevXfer::MakeScsiCdbFromAtaRegs(const AtaRegs& regs, bool toDevice, bool hasData) {
    CdbAPT16 cdb;
    cdb.ckCond = hasData ? 0 : 1;  // see JudgeDataCommand
    cdb.protocol = CdbAPT16::kProtocolNonData;
    if (hasData) {
        cdb.protocol = toDevice ? CdbAPT16::kProtocolPioDataOut : CdbAPT16::kProtocolPioDataIn;
        cdb.tLength = CdbAPT16::kLengthInCountField;
        cdb.bytBlok = 1;
        cdb.tDir = toDevice ? 0 : 1;
    }
    cdb.features = regs.features;
    cdb.count = regs.count;
    cdb.lbaLow = regs.lbaLow;
    cdb.lbaMid = regs.lbaMid;
    cdb.lbaHigh = regs.lbaHigh;
    cdb.device = regs.device;
    cdb.command = regs.command;
    if (regs.isExt) {
        cdb.extend = 1;
        cdb.featuresExp = regs.featuresExp;
        cdb.countExp = regs.countExp;
        cdb.lbaLowExp = regs.lbaLowExp;
        cdb.lbaMidExp = regs.lbaMidExp;
        cdb.lbaHighExp = regs.lbaHighExp;
    }
    return cdb.ToRaw();
}

// A 28-bit command keeps the top four bits of its address in the device register.
uint64_t ATADevXfer::GetLbaFromAtaRegs(const AtaRegs& regs) {
    return regs.LowerLba() | (regs.isExt ? regs.UpperLba() : uint64_t{regs.device & 0x0FU} << 24);
}

}  // namespace ostrivan
