// KivA00: the general command objects of ATA, SCSI and USB drives, and the scanner that finds those drives.
#include "storage/commands/factory/table_factory.h"
#include "storage/factories/ata_general/device_info.h"
#include "storage/factories/ata_general/drive_authentication.h"
#include "storage/factories/ata_general/firmware_update.h"
#include "storage/factories/ata_general/self_test.h"
#include "storage/factories/ata_general/smart_info.h"
#include "storage/factories/ata_general/vendor_objects.h"

namespace ostrivan {
namespace {

constexpr DeviceTest* IsAta = OfType<KivDevType::Ata>;

bool AnswersSmart(const IKivCDevIndex& device) {
    return IsAta(device) || (device.GetType() == KivDevType::Usb && ReadPassThroughType(device) == AtaPassThrough::Sat);
}

// The SCSI transport serves only the bridge's version, so the object can do without it.
bool CreateSataDeviceInfo(const ObjectRequest& request, AtaPassThrough passThrough) {
    Owned<IScsiXfer> scsi;
    if (passThrough == AtaPassThrough::Sat) {
        if (const int result = request.CreateTransfer(scsi); result != kSuccess) {
            LOG_AT(LOG_SITE_AS("A00Fact::_CreateImpImp"), kLogError,
                   L"Failed to create the SCSI transfer, ret: " << result);
        }
    }
    return request.DeliverOver<IKivDevInfo, KivDevInfoAta, IAtaXfer>(std::move(scsi));
}

bool CreateDeviceInfo(const ObjectRequest& request) {
    const IKivCDevIndex& device = request.Device();
    if (device.GetType() != KivDevType::Scsi) {
        const auto passThrough = ReadPassThroughType(device);
        if (!passThrough) return false;
        if (IsAta(device)) return CreateSataDeviceInfo(request, *passThrough);
        if (passThrough == AtaPassThrough::Sat) {
            return request.DeliverOver<IKivDevInfo, KivDevInfoAta, IAtaXfer, IScsiXfer>();
        }
    }
    return request.Deliver<IKivDevInfo, KivDevInfoScsi>(device);
}

constexpr FactoryRow kRows[] = {
    {IKivDevInfo::kId, OfType<KivDevType::Ata, KivDevType::Scsi, KivDevType::Usb>, CreateDeviceInfo},
    Serve<IKivDevSSDAuth, KivDevSSDAuthAta, IAtaXfer>(IsAta),
    Serve<IKivDevSMARTInfo, KivDevSmartInfoAta, IAtaXfer>(AnswersSmart),
    Serve<IKivDevFWUpdate, KivDevFWUpdateAta, IAtaXfer>(IsAta),
    Serve<IKivDevVUEnable, KivDevVUEnableAta, IAtaXfer>(IsAta),
    Serve<IKivDevVUDisable, KivDevVUDisableAta, IAtaXfer>(IsAta),
    Serve<IKivDevSFRRead, KivDevSFRReadAta, IAtaXfer>(IsAta),
    Serve<IKivDevSFRWrite, KivDevSFRWriteAta, IAtaXfer>(IsAta),
    Serve<IKivDevSTDBImm, KivDevSTDBImmAta, IAtaXfer>(IsAta),
    Serve<IKivDevSmartSelfTest, KivATADevSmartExeOffLine, IAtaXfer>(IsAta),
    Serve<IKivDevSmartDisableOffline, KivDevSmartDisableOffLineAta, IAtaXfer>(IsAta),
};

class A00Fact : public TableFactory {
public:
    A00Fact()
        : TableFactory({.name = "A00Fact",
                        .rows = kRows,
                        .ata = {KivAL_CreateCtrl},
                        .scsi = {KivAL_CreateScsiCtrl},
                        .requiresInit = false}) {}

private:
    bool _CreateScannerImp(IKivCScanner** out) override {
        const int result = Controls().ata ? Controls().ata->CreateScanner(out) : kNoControl;
        if (result == kSuccess && *out) return true;
        LOG_ERROR(L"Failed to create scanner [" << result << L"]");
        return false;
    }
};

}  // namespace

extern "C" int CreateNewObject(IKivCObjFact** out) {
    return CreateFactory<A00Fact>(out, LOG_SITE);
}

}  // namespace ostrivan
