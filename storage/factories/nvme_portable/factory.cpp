// KivN07: the command objects of our portable drives with an NVMe drive inside.
#include "common/product_data.h"
#include "common/text.h"
#include "storage/commands/factory/table_factory.h"
#include "storage/factories/nvme_portable/drive_information.h"
#include "storage/factories/nvme_portable/portable_tb.h"
#include "storage/factories/nvme_portable/portable_tcg.h"

namespace ostrivan {
namespace {

constexpr DeviceTest* IsServedType = OfType<KivDevType::Portable, KivDevType::NVMe>;

bool PathHolds(const IKivCDevIndex& device, std::string_view vendorToken, std::string_view productToken) {
    const std::string path = ToLower(device.GetPath() ? device.GetPath() : "");
    return Contains(path, vendorToken) && Contains(path, productToken);
}

bool IsOnUsb(const IKivCDevIndex& device) {
    return PathHolds(device, product::kUsbVendorToken, product::kPortableProductToken);
}

bool IsOnPci(const IKivCDevIndex& device) {
    return PathHolds(device, product::kPciVendorToken, product::kPortablePciDeviceToken);
}

bool IsPortable(const IKivCDevIndex& device) {
    return IsServedType(device) && (IsOnUsb(device) || IsOnPci(device));
}

bool CreatePortable(const ObjectRequest& request) {
    const IKivCDevIndex& device = request.Device();
    if (IsOnUsb(device) && request.DeliverOver<IKiv_PortableSSD, Kiv_PortableWithTCG, IScsiXfer>()) return true;
    return IsOnPci(device) && request.DeliverOver<IKiv_PortableSSD, Kiv_PortableWithTB, ISNTXfer>(device.GetPath());
}

constexpr FactoryRow kRows[] = {
    Serve<IKivDevInfo, KivDevInfoSNTVU, IScsiXfer>(IsServedType),
    Serve<IKivDevSMARTInfo, KivDevSmartSNTVU, IScsiXfer>(IsServedType),
    {IKiv_PortableSSD::kId, IsPortable, CreatePortable},
};

class N07Fact : public TableFactory {
public:
    N07Fact()
        : TableFactory({.name = "N07Fact",
                        .rows = kRows,
                        .scsi = {KivAL_CreateScsiCtrl, L"Failed to create ATA lib control"},
                        .nvme = {KivNL_CreateCtrl},
                        .clearsOut = true}) {}

private:
    bool _CanHandle(IKivCDevIndex* device, const char* id) override {
        if (!Controls().scsi) {
            LOG_ERROR(L"Required objs are not initialized");
            return false;
        }
        return Guard(LOG_SITE, false, [&] { return TableFactory::_CanHandle(device, id); });
    }
};

}  // namespace

extern "C" int CreateNewObject(IKivCObjFact** out) {
    return CreateFactory<N07Fact>(out, LOG_SITE);
}

}  // namespace ostrivan
