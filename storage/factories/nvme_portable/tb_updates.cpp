// Replacing the shadow area's image through the bridge, and the drive's firmware through the inbox driver.
#include "common/guard.h"
#include "storage/commands/nvme/queue_entries.h"
#include "storage/commands/portable/shadow_area_key.h"
#include "storage/factories/nvme_portable/portable_tb.h"

namespace ostrivan {

using namespace portable;

namespace {

constexpr size_t kReadBackSize = 0x10000;

}  // namespace

int Kiv_PortableWithTB::ShadowAreaBegin(uint32_t size, uint8_t access) {
    return Guard(LOG_SITE, kFailure, [&] { return Send(LOG_SITE, kShadowControl, ShadowBeginBlock(size, access)); });
}

// The bridge takes the chunks in the order in which they come, each authenticated with a fresh nonce.
int Kiv_PortableWithTB::ShadowAreaWrite(uint32_t /*offset*/, Bytes& chunk) {
    return Guard(LOG_SITE, kFailure, [&] {
        Block nonce{};
        if (Receive(LOG_SITE, kShadowNonce, nonce) != kSuccess) return kFailure;
        AppendShadowAuthentication(chunk, nonce);
        return Send(LOG_SITE, kShadowData, chunk);
    });
}

int Kiv_PortableWithTB::ShadowAreaEnd() {
    return Guard(LOG_SITE, kFailure, [&] { return Send(LOG_SITE, kShadowControl, ShadowEndBlock()); });
}

int Kiv_PortableWithTB::ShadowAreaFinish(const Bytes& version, const Bytes& /*trailer*/) {
    return Guard(LOG_SITE, kFailure, [&] {
        if (const auto block = ShadowFinishBlock(version)) return Send(LOG_SITE, kShadowControl, *block);
        LOG_ERROR(L"Invalid version size: " << version.size());
        return kFailure;
    });
}

// Shows that the area can be read; what is read is compared with nothing.
int Kiv_PortableWithTB::ShadowAreaVerify(uint32_t size) {
    return Guard(LOG_SITE, kFailure, [&] {
        constexpr wchar_t kControlFailure[] = L"Failed to set information, ret: ";
        if (Judge(LOG_SITE, ShadowAreaBegin(size, kShadowReadBack), kControlFailure) != kSuccess) return kFailure;
        Bytes buffer(kReadBackSize);
        for (uint64_t offset = 0; offset < size; offset += buffer.size()) {
            if (Receive(LOG_SITE, kShadowReadData, buffer, L"Failed to read image, ret: ") != kSuccess) return kFailure;
        }
        return Judge(LOG_SITE, ShadowAreaEnd(), kControlFailure);
    });
}

int Kiv_PortableWithTB::FirmwareImageDownload(const Bytes& chunk, uint32_t offset) {
    if (!IsWholeFirmwareChunk(LOG_SITE, chunk.size(), offset)) return kFailure;
    const auto size = static_cast<uint32_t>(chunk.size());
    return Judge(LOG_SITE, xfer_->InboxDownloadFW(size, offset, chunk.data(), size, nvme::kTimeoutSeconds),
                 L"Failed to download the image, ret: ");
}

int Kiv_PortableWithTB::FirmwareImageCommit() {
    return Judge(LOG_SITE, xfer_->InboxActivateFW(nvme::kFirmwareSlot, nvme::kTimeoutSeconds),
                 L"Failed to activate the firmware, ret: ");
}

}  // namespace ostrivan
