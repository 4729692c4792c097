/*
 * Sets up an NVMe drive as Windows shows it: entries in the device tree for the drive and its
 * port, and handlers for the control requests that the chosen driver takes. The NvmeDriver value
 * picks the row of kDrivers that describes the port, and decides which roads are open. Miniport
 * requests and protocol queries that come by an open road go on to the controller.
 */
#include "sim/nvme/nvme_drive.h"

#include <ntddscsi.h>

#include <algorithm>

#include "common/product_data.h"
#include "common/text.h"
#include "sim/description.h"
#include "sim/nvme/driver_requests.h"

namespace ostrivan::sim {
namespace {

// The port's interface path ends in this, which is how the handlers tell a request on the port
// from one on the drive.
constexpr wchar_t kPortInterface[] = L"{2accfe60-c130-11d2-b082-00a0c91efb8b}";

struct DriverFacts {
    const char* name;
    const wchar_t* provider;
    const wchar_t* service;
    const wchar_t* pciId;
    const wchar_t* pciClass;
};

// In the order of NvmeDriver. A RAID controller shows itself in place of the drive's own.
constexpr DriverFacts kDrivers[] = {
    {"inbox", L"Microsoft", L"stornvme", L"ven_7e1a&dev_0720", L"010802"},
    {"maker", L"Velmora", L"vlnvme", L"ven_7e1a&dev_0720", L"010802"},
    {"raid", L"Intel", L"iaStorAC", L"ven_8086&dev_f0a1", L"010400"},
    {"unknown", L"Tarnwick Systems", L"twstor", L"ven_7e1a&dev_0720", L"010802"},
};

Drive::Kind NvmeKind() {
    return {BusTypeNvme, L"scsi#disk&ven_nvme&prod_velmora_ssd", product::kNvmeModel, "VN1A2000", 1'000'204'886'016};
}

TreeEntry PortEntry(uint32_t instance, uint32_t driveNumber, const DriverFacts& driver, const std::wstring& pciId) {
    // The id is used in two styles: as given, joined by #, in the interface path, and in upper
    // case with backslashes in the instance id. Drive 2 gets a place that ends in &2, and bus
    // number 3.
    const std::wstring id = pciId.empty() ? driver.pciId : pciId;
    const std::wstring place = L"4&2d61b7e&0&" + std::to_wstring(driveNumber);
    const std::wstring hardwareId = ToUpper(L"pci\\" + id);
    return {platform::InterfaceClass::kStoragePort,
            {.instance = instance,
             .instanceId = hardwareId + L"\\" + ToUpper(place),
             .interfacePaths = {L"\\\\?\\pci#" + id + L"#" + place + L"#" + kPortInterface},
             .hardwareIds = {hardwareId, hardwareId + L"&CC_" + driver.pciClass},
             .busNumber = driveNumber + 1,
             .address = 0,
             .driverProvider = driver.provider,
             .service = driver.service}};
}

NvmeDriver DriverNamed(const std::string& name) {
    const auto* driver = std::ranges::find(kDrivers, name, &DriverFacts::name);
    if (driver == std::end(kDrivers)) throw std::invalid_argument("no NVMe driver \"" + name + "\"");
    // The row's index becomes the enum value, so a row out of order would select the wrong driver.
    return static_cast<NvmeDriver>(driver - kDrivers);
}

const DriveKind kKind("nvme", [](Computer& computer, const DriveSetup& setup, const Json::Value& drive) -> Drive& {
    return computer.Add<NvmeDrive>(setup, DriverNamed(drive.get("driver", "inbox").asString()));
});

}  // namespace

// The maker's driver takes native requests only; the others take firmware requests and protocol
// queries instead.
NvmeDrive::NvmeDrive(Computer& computer, const DriveSetup& setup, NvmeDriver driver, const std::wstring& pciId)
    : ScsiDrive(computer, setup, NvmeKind()),
      driver(driver),
      roads{.native = driver == NvmeDriver::kMaker,
            .firmwareRequests = driver != NvmeDriver::kMaker,
            .propertyQueries = driver != NvmeDriver::kMaker} {
    // The port's entry must exist before the drive can be linked to it as its parent, and must be
    // last in the tree, because AddNamespace removes it from the back.
    tree.push_back(PortEntry(computer.TakeDeviceInstance(), number, kDrivers[static_cast<size_t>(driver)], pciId));
    tree.front().parent = Port().instance;
    if (driver == NvmeDriver::kRaid) bus = BusTypeRAID;
    inquiryVendor = "NVMe";
    translation.isLocked = [this] { return security.IsLocked(); };

    OnControl(IOCTL_SCSI_MINIPORT, [this](ControlRequest& request) { return ServeMiniport(request); });
    // The port driver takes no SCSI command for a unit that the disk driver has claimed.
    OnControl(IOCTL_SCSI_PASS_THROUGH_DIRECT, [](ControlRequest& request) {
        if (request.path.ends_with(kPortInterface)) throw RequestFailed{ERROR_INVALID_FUNCTION};
        return false;
    });
    OnControl(IOCTL_STORAGE_QUERY_PROPERTY, [this](ControlRequest& request) {
        return roads.propertyQueries && ServeProtocolQuery(request, controller);
    });
}

NvmeDrive& NvmeDrive::AddNamespace(const DriveSetup& setup) {
    NvmeDrive& added = computer.Add<NvmeDrive>(setup, driver);
    // The constructor gave the new drive a port of its own. That entry goes, and the drive hangs
    // below this one's port, so both share one controller device in the tree.
    added.tree.pop_back();
    added.tree.front().parent = tree.front().parent;
    return added;
}

bool NvmeDrive::ServeMiniport(ControlRequest& request) {
    const bool onPort = request.path.ends_with(kPortInterface);
    // Native requests are taken only on the port, firmware requests on either path.
    // ServeNativeRequest returns false for a foreign signature, so the firmware test still gets
    // its turn.
    return (roads.native && onPort && ServeNativeRequest(request, controller)) ||
           (roads.firmwareRequests && ServeFirmwareRequest(request, controller, firmwareSlots));
}

}  // namespace ostrivan::sim
