// Finds the NVMe controllers, and reports one device index for each of their namespaces.
#pragma once

#include <optional>
#include <vector>

#include "common/log.h"
#include "platform/device_tree.h"
#include "storage/core/nvme/nvme_detail.h"
#include "storage/core/shared/scanner_base.h"

namespace ostrivan {

class NVMeDevScanner : public ScannerBase {
private:
    using DeviceNodes = std::vector<platform::DeviceNode>;

    void _ScanImp(IKivCScanResult* result) override;
    void _ScanImpWithPath(IKivCScanResult* result, const char* path) override;

    // Both fill `controllers_`, and answer kSuccess or kXferFailed.
    int _ScanDevices() { return FindControllers(nullptr, LOG_SITE); }
    int _ScanDevicesWithPath(const char* path) { return FindControllers(path, LOG_SITE); }
    int FindControllers(const char* onlyPath, const LogSite& site);
    void ReportNamespaces(int scanResult, IKivCScanResult& result, const LogSite& site) const;

    static DeviceNodes _EnumNVMeControllers(DeviceNodes ports);
    static bool _GetCtrlDevicePath(const platform::DeviceNode& controller, NVMeCtrlInfo& record);
    static bool _GetNSChildDeviceNum(const platform::DeviceNode& controller, const DeviceNodes& disks,
                                     NVMeCtrlInfo& record);
    static bool _GetDriverInfo(const platform::DeviceNode& controller, NVMeCtrlInfo& record);

    std::vector<NVMeCtrlInfo> controllers_;
};

}  // namespace ostrivan
