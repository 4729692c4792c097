// KivNL.dll: its control and its export.
#include "common/guard.h"
#include "interfaces/storage/nvme_library.h"
#include "storage/core/nvme/native_transport.h"
#include "storage/core/nvme/nvme_detail.h"
#include "storage/core/nvme/nvme_scanner.h"
#include "storage/core/nvme/snt_transport.h"
#include "storage/core/shared/hand_out.h"

namespace ostrivan {
namespace {

template <class Transport, class Interface>
int HandOutTransport(Interface** out, const IKivCDevIndex& device, const LogSite& site) {
    const auto create = [&] {
        NVMeDevIndexDetail detail;
        return detail.Parse(device.GetDetail()) ? HandOut<Transport>(out, detail.Record()) : kXferInvalidDetail;
    };
    return Guard(site, kXferException, create, kBracketed);
}

class NVMeLibCtrl final : public Implements<INVMeLibCtrl> {
public:
    void Release() override { delete this; }

    int CreateScanner(IKivCScanner** out) override {
        return Guard(
            LOG_SITE, kXferException, [&] { return HandOut<Leaf<NVMeDevScanner>>(out); }, kBracketed);
    }

    int CreateDetailParser(INVMeDevIndexDetail** out) override {
        return Guard(
            LOG_SITE, kXferException, [&] { return HandOut<NVMeDevIndexDetail>(out); }, kBracketed);
    }

    int CreateXfer(INVMeXfer** out, IKivCDevIndex* device) override {
        return HandOutTransport<NVMeXfer>(out, *device, LOG_SITE);
    }

    int CreateSNTXfer(ISNTXfer** out, IKivCDevIndex* device) override {
        return HandOutTransport<SNTXfer>(out, *device, LOG_SITE);
    }
};

}  // namespace

int KivNL_CreateCtrl(INVMeLibCtrl** out) {
    return Guard(
        LOG_SITE, kXferFailed, [&] { return HandOut<NVMeLibCtrl>(out); }, kBracketed);
}

}  // namespace ostrivan
