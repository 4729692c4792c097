#include "storage/factories/nvme_basics/smart_info.h"

#include <algorithm>

#include "storage/commands/nvme/inbox_query.h"
#include "storage/commands/nvme/kiv_lock.h"
#include "storage/commands/nvme/native_information.h"
#include "storage/commands/nvme/native_security.h"
#include "storage/commands/nvme/snt_disk.h"
#include "storage/commands/nvme/tunnel_exchange.h"
#include "storage/factories/nvme_basics/roads.h"

namespace ostrivan {
namespace {

constexpr uint8_t kSupportedPagesPage = 0x00;
constexpr uint8_t kTemperaturePage = 0x0D;
constexpr size_t kCurrentTemperature = 9;

// Only the first three codes of the list are looked at: they ascend, and this one is low.
bool ListsTemperaturePage(ByteView supportedPages) {
    return std::ranges::any_of(supportedPages.Sub(4, 3),
                               [](uint8_t code) { return (code & SNTLogSense::kPageCodeMask) == kTemperaturePage; });
}

SmartHealthFieldTable HealthLogThroughTunnel(ISNTXfer& xfer, const std::string& drivePath, bool withTemperatures) {
    const KivLock lock(drivePath);
    SNTSecurityProtocolOut(xfer).SendHealthLogRequest();
    return FillSmartHealthFieldTable(MakeSmartHealthFieldTable(withTemperatures),
                                     SNTSecurityProtocolIn(xfer).GetTunnelData());
}

// The vendor's page is the same tunnel answer on either driver.
template <class Receiver, class Transfer>
SmartHealthFieldTable VendorPage(Transfer& xfer, const std::string& drivePath) {
    const KivLock lock(drivePath);
    const Bytes page = Receiver(xfer)._SendOstrivanCMD_Recv(TunnelCommand::VendorSmart, nvme::kVendorSmartPageSize);
    return FillSmartHealthFieldTable(MakeVendorSmartFieldTable(), page);
}

NVMeIdentifyInfo IdentifyNatively(INVMeXfer& xfer, const std::string& drivePath) {
    const KivLock lock(drivePath);
    return NVMeIdentifyDevice(xfer).IdentifyController();
}

SmartHealthFieldTable HealthLogNatively(INVMeXfer& xfer, const std::string& drivePath, bool withTemperatures) {
    const KivLock lock(drivePath);
    return NVMeGetLogPage(xfer).GetSmartAndHealthInfo(withTemperatures);
}

}  // namespace

int KivDevSmartNVMe::Execute() {
    return GuardNVMeCommand(LOG_SITE, [&] {
        const bool withTemperatures = IdentifyNatively(Xfer(), DrivePath()).HasTemperatureFields();
        setter_.rows.clear();
        setter_._SetAttrs(HealthLogNatively(Xfer(), DrivePath(), withTemperatures), setter_.rows);
        setter_.extRows.clear();
        setter_._SetAttrs(VendorPage<NVMeSecurityReceive>(Xfer(), DrivePath()), setter_.extRows);
        RebuildJson();
    });
}

int KivDevSmartSNT::Execute() {
    return GuardNVMeCommand(LOG_SITE, [&] {
        if (TryRoad(LOG_SITE, [&] { ExecuteTunnel(); })) return;
        if (windows10_ && TryRoad(LOG_SITE, [&] { ExecutePropertyQueries(); })) return;
        ExecuteLogSense();
    });
}

void KivDevSmartSNT::ExecuteTunnel() {
    const bool withTemperatures =
        Require(IdentifyControllerThroughTunnel(LOG_SITE, Xfer(), DrivePath())).HasTemperatureFields();
    setter_.rows.clear();
    setter_._SetAttrs(HealthLogThroughTunnel(Xfer(), DrivePath(), withTemperatures), setter_.rows);
    setter_.extRows.clear();
    setter_._SetAttrs(VendorPage<SNTSecurityProtocolIn>(Xfer(), DrivePath()), setter_.extRows);
    RebuildJson();
}

void KivDevSmartSNT::ExecutePropertyQueries() {
    NVMeInboxQueryProperty query(Xfer());
    const bool withTemperatures = query.GetIdentifyController().HasTemperatureFields();
    setter_.rows.clear();
    setter_._SetAttrs(query.GetSmartHealthInfo(withTemperatures), setter_.rows);
    setter_.extRows.clear();
    RebuildJson();
}

void KivDevSmartSNT::ExecuteLogSense() {
    SNTLogSense logSense(Xfer());
    if (ListsTemperaturePage(logSense._ExecuteLogSense(kSupportedPagesPage))) {
        setter_.temperature = logSense._ExecuteLogSense(kTemperaturePage).at(kCurrentTemperature);
    }
}

}  // namespace ostrivan
