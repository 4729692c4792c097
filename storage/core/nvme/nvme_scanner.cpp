#include "storage/core/nvme/nvme_scanner.h"

#include <algorithm>

#include "common/guard.h"
#include "common/product_data.h"
#include "common/text.h"
#include "platform/devices.h"
#include "storage/core/shared/dev_index.h"
#include "storage/core/shared/disk_number.h"

namespace ostrivan {
namespace {

using platform::DeviceNode;

// A row matches when both of its texts occur in the driver's, in any letter case.
struct NVMeDriverEntry {
    int32_t key;
    std::string_view provider;
    std::string_view service;
    NVMePassThrough passThrough;
};

constexpr NVMeDriverEntry NVMeDriverTable[] = {
    {1, "microsoft", "stornvme", NVMePassThrough::Snt}, {2, product::kMakerToken, "nvme", NVMePassThrough::Native},
    {3, "intel", "iastoravc", NVMePassThrough::Snt},    {4, "intel", "iastorac", NVMePassThrough::Snt},
    {5, "intel", "iastorvd", NVMePassThrough::Snt},
};

constexpr wchar_t kNamespaceDiskMark[] = L"disk&ven_nvme";

// The PCI class of NVMe, or an Intel controller in RAID mode, which hides its NVMe drives behind itself.
bool MayLeadToNVMe(const std::wstring& hardwareId) {
    return Contains(hardwareId, L"CC_0108") || (Contains(hardwareId, L"VEN_8086") && Contains(hardwareId, L"CC_0104"));
}

NVMeCtrlInfo RecordOf(const DeviceNode& controller) {
    return {
        .bus = static_cast<uint8_t>(*controller.busNumber),
        .device = static_cast<uint8_t>(*controller.address >> 16),
        .function = static_cast<uint8_t>(*controller.address),
        .phyDriveNum = -1,
    };
}

}  // namespace

void NVMeDevScanner::_ScanImp(IKivCScanResult* result) {
    Guard(
        LOG_SITE, [&] { ReportNamespaces(_ScanDevices(), *result, LOG_SITE); }, kBracketedTight);
}

void NVMeDevScanner::_ScanImpWithPath(IKivCScanResult* result, const char* path) {
    Guard(
        LOG_SITE, [&] { ReportNamespaces(_ScanDevicesWithPath(path), *result, LOG_SITE); }, kBracketedTight);
}

void NVMeDevScanner::ReportNamespaces(int scanResult, IKivCScanResult& result, const LogSite& site) const {
    if (scanResult != kSuccess) {
        LOG_AT(site, kLogError, L"scan error eKivC_Err[" << scanResult << L"]");
        return;
    }
    for (NVMeCtrlInfo record : controllers_) {
        for (const int32_t number : record.nsNumbers) {
            record.phyDriveNum = number;
            DevIndex index(KivDevType::NVMe, record.ctrlPath, NVMeDevIndexDetail(record).MakeDetailJson(), number);
            result.Add(&index);
        }
    }
}

int NVMeDevScanner::FindControllers(const char* onlyPath, const LogSite& site) {
    controllers_.clear();
    auto ports = platform::DeviceTree().List(platform::InterfaceClass::kStoragePort);
    if (!ports) {
        LOG_AT(site, kLogError,
               L"Failed to get the information of storage interface, err: 0x" << std::hex << GetLastError());
        return kXferFailed;
    }
    const DeviceNodes candidates = _EnumNVMeControllers(std::move(*ports));
    if (candidates.empty()) {
        LOG_AT(site, kLogError, L"No NVMe device found");
        return kXferFailed;
    }

    // Listed once for all controllers, or the scan would grow with the square of the number of drives.
    const auto disks = platform::DeviceTree().List(platform::InterfaceClass::kDisk);
    for (const DeviceNode& controller : candidates) {
        NVMeCtrlInfo record = RecordOf(controller);
        if (!_GetCtrlDevicePath(controller, record) || (onlyPath && record.ctrlPath != onlyPath)) continue;
        if (!disks || !_GetNSChildDeviceNum(controller, *disks, record)) {
            LOG_AT(site, kLogInfo,
                   L"Controller has no child. bus, device, func : " << record.bus << L", " << record.device << L", "
                                                                    << record.function);
            continue;
        }
        if (_GetDriverInfo(controller, record)) controllers_.push_back(std::move(record));
    }
    return kSuccess;
}

NVMeDevScanner::DeviceNodes NVMeDevScanner::_EnumNVMeControllers(DeviceNodes ports) {
    std::erase_if(ports, [](const DeviceNode& port) {
        return std::ranges::none_of(port.hardwareIds, MayLeadToNVMe) || !port.busNumber || !port.address;
    });
    return ports;
}

// A controller with several storage-port interfaces is known by its first.
bool NVMeDevScanner::_GetCtrlDevicePath(const DeviceNode& controller, NVMeCtrlInfo& record) {
    if (controller.interfacePaths.empty()) return false;
    record.ctrlPath = WideToAnsi(controller.interfacePaths.front());
    return true;
}

bool NVMeDevScanner::_GetNSChildDeviceNum(const DeviceNode& controller, const DeviceNodes& disks,
                                          NVMeCtrlInfo& record) {
    const std::vector<uint32_t> children = platform::DeviceTree().Children(controller.instance);
    if (children.empty()) return false;

    size_t numbered = 0;
    for (const DeviceNode& disk : disks) {
        if (numbered >= children.size()) break;
        if (std::ranges::find(children, disk.instance) == children.end()) continue;

        for (const std::wstring& path : disk.interfacePaths) {
            const std::optional<uint32_t> number = ReadDiskNumber(path);
            if (!number) continue;
            ++numbered;
            if (!Contains(ToLower(path), kNamespaceDiskMark)) {
                LOG_INFO(L"Device path not include " << kNamespaceDiskMark);
                continue;
            }
            record.nsNumbers.push_back(static_cast<int32_t>(*number));
            record.nsPaths.push_back(WideToAnsi(platform::PhysicalDrivePath(*number)));
        }
    }
    return true;
}

bool NVMeDevScanner::_GetDriverInfo(const DeviceNode& controller, NVMeCtrlInfo& record) {
    if (!controller.driverProvider || !controller.service) return false;

    const std::string provider = ToLower(WideToUtf8(*controller.driverProvider));
    const std::string service = ToLower(WideToUtf8(*controller.service));
    for (const NVMeDriverEntry& entry : NVMeDriverTable) {
        if (Contains(provider, entry.provider) && Contains(service, entry.service)) {
            record.driver = entry.key;
            record.passThrough = entry.passThrough;
            break;
        }
    }
    return true;
}

}  // namespace ostrivan
