// Carries one ATA command at a time to a SATA drive through the kernel's SG_IO.
//
// A command without data asks for a check condition, so the drive's registers come back in the sense data even after a
// success; judging them is the caller's task. A command with data is judged by the SCSI status, the sense data and the
// residual count, and its registers come back only when it failed. The transport throws XferException and then leaves
// the registers as they were.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "linux/ata/ata_regs.h"
#include "linux/byte_order.h"
#include "linux/system/device_handle.h"

namespace ostrivan {

struct SenseData {
    static constexpr int32_t kFixedFormat = 0x70;
    static constexpr int32_t kDescriptorFormat = 0x72;

    static constexpr int32_t kNoSense = 0x00;
    static constexpr int32_t kRecoveredError = 0x01;
    static constexpr int32_t kAbortedCommand = 0x0B;

    int32_t responseCode;
    int32_t senseKey;
    uint8_t asc;
    uint8_t ascq;
    std::vector<uint8_t> information;  // the descriptors, or the two information fields of the fixed format
};

class ATADevXfer {
public:
    explicit ATADevXfer(std::string path) : devicePath(std::move(path)) {}
    virtual ~ATADevXfer() = default;

    void Open();
    void Close() { handle.Reset(); }

    void AtaNonData(AtaRegs& regs, uint32_t timeoutSeconds);
    // The size of the data is the transfer length.
    void AtaDataIn(AtaRegs& regs, std::vector<uint8_t>& data, uint32_t timeoutSeconds);
    void AtaDataOut(AtaRegs& regs, ByteSpan data, uint32_t timeoutSeconds);

    static std::vector<uint8_t> MakeScsiCdbFromAtaRegs(const AtaRegs& regs, bool toDevice, bool hasData);
    static uint64_t GetLbaFromAtaRegs(const AtaRegs& regs);
    static SenseData ParseSenseData(const std::vector<uint8_t>& sense);
    static AtaRegs ParseDescriptorSenseToAtaRegs(const std::vector<uint8_t>& descriptor);
    static AtaRegs ParseFixedSenseToAtaRegs(const std::vector<uint8_t>& information);

private:
    void SendAtaImp(AtaRegs& regs, std::span<uint8_t> data, bool toDevice, bool hasData, uint32_t timeoutSeconds);

    std::string devicePath;
    DeviceHandle handle;
};

}  // namespace ostrivan
