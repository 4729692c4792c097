#include "storage/factories/nvme_basics/device_info.h"

#include "common/user_process.h"
#include "storage/commands/nvme/inbox_firmware.h"
#include "storage/commands/nvme/inbox_query.h"
#include "storage/commands/nvme/kiv_lock.h"
#include "storage/commands/nvme/snt_disk.h"
#include "storage/commands/nvme/snt_security.h"
#include "storage/commands/nvme/tunnel_exchange.h"
#include "storage/factories/nvme_basics/roads.h"

namespace ostrivan {

void NVMeDevInfoBase::ReadAsScsiDisk(const LogSite& site) {
    SNTInquiryDevice inquiry(Xfer());
    inquiry.Inquiry();
    StringToCharVector(model_, inquiry.productId);
    StringToCharVector(firmware_, inquiry.productRevision);
    if (const std::string serial = inquiry._ParseUnitSerialNo(); !serial.empty()) StringToCharVector(serial_, serial);

    // INQUIRY has room for only half of the revision, which will do when the driver does not tell the slots.
    GuardNVMeCommand(site, [&] { ReadActiveRevision(); });

    SNTReadCapacity capacity(Xfer());
    capacity.ReadCapacity();
    totalSectors_ = uint64_t{capacity.lastLba} + 1;
    sectorSize_ = capacity.blockLength;
}

void NVMeDevInfoBase::ReadActiveRevision() {
    constexpr uint8_t kLastSlot = 8;
    const InboxFirmwareInfo slots = NVMeInboxFwUpdate(Xfer()).GetFWSlotInfo();
    if (slots.activeSlot >= 1 && slots.activeSlot <= kLastSlot) {
        StringToCharVector(firmware_, ByteView(slots.revisions[slots.activeSlot - 1]).Text());
    }
}

int KivDevInfoSCSI::Execute() {
    return GuardNVMeCommand(LOG_SITE, [&] { _ExecuteScsiDisk(); });
}

int KivDevInfoSNT::Execute() {
    return GuardNVMeCommand(LOG_SITE, [&] {
        if (TryRoad(LOG_SITE, [&] { _ExecuteSPVS(); })) return;
        LOG_DEBUG(L"Trying treating as SCSI device");
        if (windows10_ && TryRoad(LOG_SITE, [&] { ExecutePropertyQueries(); })) return;
        _ExecuteScsiDisk();
    });
}

void KivDevInfoSNT::_ExecuteSPVS() {
    const NVMeVendorInfo vendor = ReceiveVendorInfoThroughTunnel(Xfer(), DrivePath());
    const NVMeIdentifyInfo controller = Require(IdentifyControllerThroughTunnel(LOG_SITE, Xfer(), DrivePath()));
    StoreIdentity(controller);
    StringToCharVector(vendorText_, controller.vendorText);
    hmbSupported_ = controller.hmbSupported;
    if (hmbSupported_ && MPSystemImpWin32::IsWindowsVersion10RS2OrGreater()) ReadHostMemoryBuffer(LOG_SITE);
    StringToCharVector(vendorInfo_, vendor.versionText);

    StoreGeometry(Require(IdentifyNamespaceThroughTunnel(LOG_SITE, Xfer(), DrivePath())));
}

void KivDevInfoSNT::ExecutePropertyQueries() {
    NVMeInboxQueryProperty query(Xfer());
    StoreIdentity(query.GetIdentifyController());
    StoreGeometry(query.GetIdentifyNamespace());
}

void KivDevInfoSNT::ReadHostMemoryBuffer(const LogSite& site) {
    try {
        const KivLock lock(DrivePath());
        hmbEnabled_ = NVMeInboxQueryProperty(Xfer()).GetFeatureHMB().enabled;
    } catch (const NVMeCmdException&) {
        LOG_AT(site, kLogError, L"Fail to get HMB information");
        hmbSupported_ = false;
        hmbEnabled_ = false;
    }
}

void KivDevInfoSNT::StoreIdentity(const NVMeIdentifyInfo& controller) {
    StringToCharVector(serial_, controller.serial);
    StringToCharVector(model_, controller.model);
    StringToCharVector(firmware_, controller.firmware);
    StringToCharVector(modelFamily_, controller.modelFamily);
}

void KivDevInfoSNT::StoreGeometry(const NVMeNamespaceInfo& space) {
    totalSectors_ = space.capacity;
    sectorSize_ = space.BlockSize();
}

}  // namespace ostrivan
