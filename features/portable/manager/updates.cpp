// Writing the shadow area, the SSD's firmware and the bridge's firmware. Each checks its image before the first
// command that changes the drive, and sends nothing more after a command has failed.
#include <algorithm>
#include <array>
#include <random>

#include "common/shadow_image.h"
#include "features/portable/manager/pssd_mgr.h"

namespace ostrivan {

using namespace portable;
using namespace pssd;

namespace {

constexpr std::initializer_list<Mode> kWithoutPassword{kModeNothingSet, kModeNoPassword};

constexpr size_t kDiskSignatureOffset = 440;  // in a master boot record
constexpr uint32_t kDiskSignatureMask = 0x7FFFFFFF;

constexpr size_t kFirmwarePieceSize = 65536;
constexpr size_t kSectorSize = 512;

// Windows keeps the second of two disks with one signature offline, and all drives get the same image.
uint32_t NewDiskSignature() {
    return std::mt19937(std::random_device()())() & kDiskSignatureMask;
}

int WriteShadowPieces(const Operation& operation, ShadowImageFile& image) {
    const uint32_t signature = NewDiskSignature();
    const auto pieceSize = static_cast<uint32_t>(operation.ssd.GetMaxTransferSize());
    Bytes piece;
    for (uint32_t offset = 0; offset < image.ImageLength(); offset += pieceSize) {
        piece.resize(pieceSize);  // a write may have appended its authentication block
        if (!image.Read(piece)) return operation.Fail(kShadowWriteFailed, offset);
        if (offset == 0) ByteWriter(piece).Le32(kDiskSignatureOffset, signature);
        if (operation.ssd.ShadowAreaWrite(offset, piece) != kSuccess) return operation.Fail(kShadowWriteFailed, offset);
    }
    return kSuccess;
}

// The piece that `rest` begins with; a last one is filled up to whole sectors with zeros.
Bytes FirmwarePiece(ByteView rest) {
    Bytes piece = rest.Sub(0, std::min(rest.size(), kFirmwarePieceSize)).ToBytes();
    piece.resize((piece.size() + kSectorSize - 1) / kSectorSize * kSectorSize);
    return piece;
}

}  // namespace

int PSSDMgr::Update_SArea(uint8_t diskIndex, const std::wstring& imagePath) {
    return Run(LOG_SITE, diskIndex, {.modes = kWithoutPassword}, [&](const Operation& operation) {
        IKiv_PortableSSD& ssd = operation.ssd;
        std::optional<ShadowImageFile> image = ShadowImageFile::Open(imagePath);
        if (!image) return operation.Fail(kInvalidImageFile);

        const uint32_t length = image->ImageLength();
        if (ssd.ShadowAreaBegin(length, kShadowWrite) != kSuccess) return operation.Fail(kShadowBeginFailed);
        if (const int written = WriteShadowPieces(operation, *image); written != kSuccess) return written;
        if (ssd.ShadowAreaEnd() != kSuccess) return operation.Fail(kShadowEndFailed);
        if (ssd.ShadowAreaVerify(length) != kSuccess) return operation.Fail(kShadowVerifyFailed);
        return operation.Judge(ssd.ShadowAreaFinish(image->ClosingBlock(), image->Trailer()), kShadowFinishFailed);
    });
}

int PSSDMgr::Update_FW(uint8_t diskIndex, const uint8_t* image, uint32_t length) {
    return Run(LOG_SITE, diskIndex, {.modes = kWithoutPassword}, [&](const Operation& operation) {
        if (!image && length != 0) return operation.Fail(kFirmwareDownloadFailed, 0);

        const ByteView firmware(image, length);
        for (uint64_t next = 0; next < length; next += kFirmwarePieceSize) {
            const auto offset = static_cast<uint32_t>(next);
            if (operation.ssd.FirmwareImageDownload(FirmwarePiece(firmware.From(offset)), offset) != kSuccess) {
                return operation.Fail(kFirmwareDownloadFailed, offset);
            }
        }
        return operation.Judge(operation.ssd.FirmwareImageCommit(), kFirmwareCommitFailed);
    });
}

int PSSDMgr::Update_BB(uint8_t diskIndex, const uint8_t* image, uint32_t length) {
    return Run(LOG_SITE, diskIndex, {.modes = kWithoutPassword}, [&](const Operation& operation) {
        IKiv_PortableSSD& ssd = operation.ssd;
        if (!image || length == 0 || length > kMaxBridgeFirmwareSize) return operation.Fail(kWriteBridgeFirmwareFailed);

        std::array<uint8_t, kBridgeConfigSize> config{0xFF};
        if (ssd.ReadBridgeConfig(config.data()) != kSuccess) return operation.Fail(kReadBridgeConfigFailed);
        if (ssd.WriteBridgeConfig(config.data()) != kSuccess) return operation.Fail(kWriteBridgeConfigFailed);
        return operation.Judge(ssd.WriteBridgeFirmware(Bytes(image, image + length)), kWriteBridgeFirmwareFailed);
    });
}

}  // namespace ostrivan
