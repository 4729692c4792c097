// The shadow area of the portable drive: the read-only image that it shows while locked. The hashed protocol replaces
// it through log pages and authenticates every piece; the plain one uses a vendor ATA command.
#include <algorithm>

#include "storage/commands/ata/portable_update.h"
#include "storage/commands/portable/bridge_blocks.h"
#include "storage/commands/portable/shadow_area_key.h"
#include "storage/factories/ata_portable/portable_with_sat.h"

namespace ostrivan {
namespace {

// The information block of the plain protocol.
constexpr size_t kSectorCountOffset = 4;
constexpr size_t kVersionNumberOffset = 12;
// The number inside the version bytes, behind their opening 'V'.
constexpr size_t kVersionNumberStart = 1;
constexpr size_t kVersionNumberSize = 4;

constexpr size_t kVerifyReadSize = 0x10000;

// The hashed protocol takes version bytes of any length that fits the page.
std::optional<Bytes> FinishPage(Bytes version) {
    version.resize(std::max(version.size(), portable::kImageVersionSize));
    const ByteView bytes(version);
    return portable::ShadowFinishBlock(bytes.Sub(0, portable::kImageVersionSize),
                                       bytes.From(portable::kImageVersionSize));
}

}  // namespace

int Kiv_PortableWithSAT::ShadowAreaBegin(uint32_t size, uint8_t access) {
    return Exchange(LOG_SITE, Abort::IsRefusal, [&] {
        if (hashedProtocol_) return WritePage(ata::kLogShadowControl, portable::ShadowBeginBlock(size, access));

        Bytes block(ata::kSectorSize);
        ByteWriter(block).Le32(kSectorCountOffset, size / ata::kSectorSize);
        return SendImageInfo(LOG_SITE, block);
    });
}

// The offset is not sent: the bridge appends each piece to the one before.
int Kiv_PortableWithSAT::ShadowAreaWrite(uint32_t /*offset*/, Bytes& chunk) {
    return Exchange(LOG_SITE, Abort::IsRefusal, [&] {
        if (hashedProtocol_) {
            if (chunk.empty() || !ata::FitsOneCommand(chunk.size() + portable::kBlockSize)) return kFailure;
            portable::AppendShadowAuthentication(chunk, ReadPage(ata::kLogShadowChallenge));
            return WritePage(ata::kLogShadowContents, chunk);
        }

        const int result = PSSDUpdate(*CloneXfer()).SetShadowImageData(chunk);
        if (result == kSuccess) return kSuccess;
        LOG_ERROR(L"Failed to set shadow image data, ret: " << result);
        return kFailure;
    });
}

int Kiv_PortableWithSAT::ShadowAreaEnd() {
    if (!hashedProtocol_) return kSuccess;
    return Exchange(LOG_SITE, Abort::IsRefusal,
                    [&] { return WritePage(ata::kLogShadowControl, portable::ShadowEndBlock()); });
}

int Kiv_PortableWithSAT::ShadowAreaFinish(const Bytes& version, const Bytes& /*trailer*/) {
    return Exchange(LOG_SITE, Abort::IsRefusal, [&] {
        if (hashedProtocol_) {
            const auto page = FinishPage(version);
            return page ? WritePage(ata::kLogShadowControl, *page) : kFailure;
        }

        if (version.size() < kVersionNumberStart + kVersionNumberSize) return kFailure;
        Bytes block(ata::kSectorSize);
        ByteWriter(block).Copy(kVersionNumberOffset, ByteView(version).Sub(kVersionNumberStart, kVersionNumberSize));
        return SendImageInfo(LOG_SITE, block);
    });
}

// Proves that the bridge can read the whole area back; the data are not compared.
int Kiv_PortableWithSAT::ShadowAreaVerify(uint32_t size) {
    if (!hashedProtocol_) return kSuccess;
    return Exchange(LOG_SITE, Abort::IsRefusal, [&] {
        int result = ShadowAreaBegin(size, portable::kShadowReadBack);
        if (result == kSuccess) {
            for (uint64_t offset = 0; offset < size; offset += kVerifyReadSize) {
                ReadPage(ata::kLogShadowContents, kVerifyReadSize);
            }
            result = ShadowAreaEnd();
        }
        if (result != kSuccess) LOG_ERROR(L"Failed to set information, ret: " << result);
        return result;
    });
}

int Kiv_PortableWithSAT::SendImageInfo(const LogSite& site, ByteView block) const {
    const int result = PSSDUpdate(*CloneXfer()).SetShadowImageInfo(block);
    if (result == kSuccess) return kSuccess;
    LOG_AT(site, kLogError, L"Failed to set shadow image information, ret: " << result);
    return kFailure;
}

}  // namespace ostrivan
