// KivAL.dll: its two controls and their exports.
#include "common/guard.h"
#include "interfaces/storage/ata_library.h"
#include "storage/core/ata/ata_detail.h"
#include "storage/core/ata/ata_scanner.h"
#include "storage/core/ata/scsi_transport.h"
#include "storage/core/ata/win_apt.h"
#include "storage/core/ata/win_spt.h"
#include "storage/core/shared/hand_out.h"

namespace ostrivan {
namespace {

constexpr ExceptionWording kAtaWording = kBracketed.At(kLogCritical);
constexpr ExceptionWording kScsiTransferWording{.before = L"std exception, err: ", .level = kLogCritical};
constexpr ExceptionWording kScsiControlWording{.before = L"std::exception, what: ", .level = kLogCritical};

class AtaLibCtrl final : public Implements<IAtaLibCtrl> {
public:
    void Release() override { delete this; }

    int CreateScanner(IKivCScanner** out) override {
        return Guard(
            LOG_SITE, kXferException, [&] { return HandOut<Leaf<AtaDevScanner>>(out); }, kAtaWording);
    }

    int CreateXfer(IAtaXfer** out, IKivCDevIndex* device) override {
        const auto create = [&] {
            const auto detail = ReadAtaDetail(device->GetDetail());
            if (!detail) return kXferInvalidDetail;
            if (detail->passThrough == AtaPassThrough::System) return HandOut<WinAPT>(out, device->GetPath());
            if (detail->passThrough == AtaPassThrough::Sat) return HandOut<WinSPT>(out, device->GetPath());
            return kXferUnsupported;
        };
        return Guard(LOG_SITE, kXferException, create, kAtaWording);
    }
};

class ScsiLibCtrl final : public Implements<IScsiLibCtrl> {
public:
    void Release() override { delete this; }

    int CreateScanner(IKivCScanner**) override { return kFailure; }

    int CreateXfer(IScsiXfer** out, IKivCDevIndex* device) override {
        const auto create = [&] {
            const auto detail = ReadAtaDetail(device->GetDetail());
            if (!detail) return kXferInvalidDetail;
            if (detail->passThrough == AtaPassThrough::PortableBridge) return HandOut<WinSNT>(out, device->GetPath());
            if (detail->passThrough == AtaPassThrough::Sat) return HandOut<WinSAT>(out, device->GetPath());
            LOG_CRITICAL(L"unexpected error occurred, err: " << GetLastError());
            return kFailure;
        };
        return Guard(LOG_SITE, kXferException, create, kScsiTransferWording);
    }
};

}  // namespace

int KivAL_CreateCtrl(IAtaLibCtrl** out) {
    return Guard(
        LOG_SITE, kXferException, [&] { return HandOut<AtaLibCtrl>(out); }, kAtaWording);
}

int KivAL_CreateScsiCtrl(IScsiLibCtrl** out) {
    return Guard(
        LOG_SITE, kXferException, [&] { return HandOut<ScsiLibCtrl>(out); }, kScsiControlWording);
}

}  // namespace ostrivan
