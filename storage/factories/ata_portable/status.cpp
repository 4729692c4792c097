// The status snapshot of the portable drive, and the page exchange on which every operation builds.
#include <charconv>
#include <utility>

#include "storage/commands/ata/read_buffer.h"
#include "storage/commands/portable/bridge_blocks.h"
#include "storage/factories/ata_portable/portable_with_sat.h"

namespace ostrivan {
namespace {

// The current-information page.
constexpr size_t kModeOffset = 0;
constexpr size_t kImageValidOffset = 4;
constexpr size_t kImageVersionOffset = 16;
constexpr size_t kProtocolVersionOffset = 36;
constexpr size_t kBufferTextOffset = 120;  // filled by us, not by the bridge
constexpr size_t kBufferTextSize = 8;

// The master-information page.
constexpr size_t kNameOffset = 16;

constexpr uint32_t kFirstHashedVersion = 0x00010101;
constexpr uint32_t kLastHashedVersion = 0x000FFFFF;

constexpr int kHashedTransferSize = 0x8000;
constexpr int kPlainTransferSize = 0x10000;

}  // namespace

Kiv_PortableWithSAT::Kiv_PortableWithSAT(Owned<IAtaXfer> ata, Owned<IScsiXfer> scsi)
    : CommandObjectOver(std::move(ata)), scsi_(std::move(scsi)) {}

Bytes Kiv_PortableWithSAT::ReadPage(ata::LogAddress address, size_t size) const {
    Bytes page(size);
    ATASmartReadLogSector(*CloneXfer()).DoSmartReadLogSector(page, address);
    return page;
}

int Kiv_PortableWithSAT::WritePage(ata::LogAddress address, ByteView page) const {
    ATASmartWriteLogSector(*CloneXfer()).DoSmartWriteLogSector(page, address);
    return kSuccess;
}

int Kiv_PortableWithSAT::CheckStatus() {
    return Exchange(LOG_SITE, Abort::IsError, [&] {
        Bytes status = ReadPage(ata::kLogCurrentInfo);
        ATAIdentifyDevice(*CloneXfer()).IdentifyDevice(identity_);
        std::string bufferText;
        ATAReadBuffer(*CloneXfer()).ReadBuffer(bufferText);
        ByteWriter(status).Copy(kBufferTextOffset, ByteView::Of(bufferText));
        statusPage_ = std::move(status);

        if (GetMode() > portable::kModeNothingSet) {
            masterUserName_ = ByteView(ReadPage(ata::kLogMasterInfo)).From(kNameOffset).Text();
        }
        const uint32_t version = ByteView(statusPage_).Le32(kProtocolVersionOffset);
        hashedProtocol_ = version >= kFirstHashedVersion && version <= kLastHashedVersion;
        return kSuccess;
    });
}

uint8_t Kiv_PortableWithSAT::GetMode() {
    return statusPage_[kModeOffset];
}

uint32_t Kiv_PortableWithSAT::GetImageVersion() {
    return portable::ImageVersionOf(ByteView(statusPage_).Sub(kImageVersionOffset, portable::kImageVersionSize));
}

bool Kiv_PortableWithSAT::IsImageValid() {
    return statusPage_[kImageValidOffset] == 1;
}

int Kiv_PortableWithSAT::GetMaxTransferSize() {
    return hashedProtocol_ ? kHashedTransferSize : kPlainTransferSize;
}

int Kiv_PortableWithSAT::GetRbuf(uint32_t* value) {
    if (!value) return kFailure;
    const char* text = reinterpret_cast<const char*>(&statusPage_[kBufferTextOffset]);
    *value = 0;  // stays when the text begins with no digit
    std::from_chars(text, text + kBufferTextSize, *value, 16);
    return kSuccess;
}

}  // namespace ostrivan
