#include "storage/commands/nvme/identify_data.h"

#include "storage/commands/scsi/device_text.h"

namespace ostrivan {
namespace {

// Offsets in Identify Controller, under the standard's abbreviations.
constexpr std::size_t kSerial = 4;
constexpr std::size_t kSerialSize = 20;
constexpr std::size_t kModel = 24;
constexpr std::size_t kModelSize = 40;
constexpr std::size_t kFirmware = 64;
constexpr std::size_t kFirmwareSize = 8;
constexpr std::size_t kMdts = 77;
constexpr std::size_t kMinorVersion = 81;
constexpr std::size_t kMajorVersion = 82;
constexpr std::size_t kOacs = 256;
constexpr std::size_t kLpa = 261;
constexpr std::size_t kApsta = 265;
constexpr std::size_t kHmpre = 272;
constexpr std::size_t kEdstt = 316;
constexpr std::size_t kFwug = 319;
constexpr std::size_t kNamespaceCount = 516;
constexpr std::size_t kOncs = 520;
constexpr std::size_t kFna = 524;
constexpr std::size_t kVendorText = 3080;
constexpr std::size_t kVendorTextSize = 8;

// Offsets in Identify Namespace.
constexpr std::size_t kNcap = 8;
constexpr std::size_t kNlbaf = 25;
constexpr std::size_t kFlbas = 26;
constexpr std::size_t kFpi = 32;
constexpr std::size_t kLbaFormats = 128;
constexpr std::size_t kLbaFormatSize = 4;

constexpr std::uint32_t kFwugUnit = 4096;
constexpr std::uint8_t kFwugUnrestricted = 0xFF;

std::string TextField(ByteView data, std::size_t offset, std::size_t size) {
    return ExtractPrintable(data, offset, offset + size - 1);
}

void ParseTexts(NVMeIdentifyInfo& info, ByteView data) {
    info.serial = TextField(data, kSerial, kSerialSize);
    const ByteView serial = data.Sub(kSerial, kSerialSize);
    info.serialBytes.assign(serial.begin(), serial.end());
    info.firmware = TextField(data, kFirmware, kFirmwareSize);
    info.vendorText = TextField(data, kVendorText, kVendorTextSize);
    TrimRight(info.vendorText);

    info.model = TextField(data, kModel, kModelSize);
    SettleModel(info.model, info.modelFamily);
}

void ParseCapabilities(NVMeIdentifyInfo& info, ByteView data) {
    info.securitySupported = data.Bit(kOacs, 0);
    info.formatSupported = data.Bit(kOacs, 1);
    info.fwCommitSupported = data.Bit(kOacs, 2);
    info.smartPerNamespace = data.Bit(kLpa, 0);
    info.apstSupported = data.Bit(kApsta, 0);
    info.dsmSupported = data.Bit(kOncs, 2);
    info.formatAllNamespaces = data.Bit(kFna, 0);
    info.secureEraseAllNamespaces = data.Bit(kFna, 1);
    info.cryptoEraseSupported = data.Bit(kFna, 2);
    info.hmbSupported = data.Le32(kHmpre) != 0;
}

}  // namespace

void NVMeIdentifyInfo::ParseIdentifyController(ByteView data) {
    ParseTexts(*this, data);
    ParseCapabilities(*this, data);
    selfTestTime = data.Le16(kEdstt);
    namespaceCount = data.Le32(kNamespaceCount);
    version = {data.U8(kMajorVersion), data.U8(kMinorVersion)};
    mdts = data.U8(kMdts);

    const std::uint8_t fwug = data.U8(kFwug);
    fwGranularityKnown = version > NVMeVersion{1, 2} && fwug != 0;
    if (fwGranularityKnown) {
        fwGranularity = fwug == kFwugUnrestricted ? kFwugUnit : fwug * kFwugUnit;
    }
}

NVMeNamespaceInfo NVMeNamespaceInfo::Parse(ByteView data) {
    const std::size_t formatInUse = data.U8(kFlbas) & 0x0F;
    const ByteView format = data.Sub(kLbaFormats + formatInUse * kLbaFormatSize, kLbaFormatSize);
    return {
        .capacity = data.Le64(kNcap),
        .lbaFormatCount = data.U8(kNlbaf),
        .formatProgress = data.U8(kFpi),
        .relativePerformance = format.U8(3) & 0x03u,
        .lbaDataSize = format.U8(2),
        .metadataSize = format.Le16(0),
    };
}

}  // namespace ostrivan
