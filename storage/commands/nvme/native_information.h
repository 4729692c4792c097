// Identify and Get Log Page through our own driver.
#pragma once

#include "storage/commands/nvme/health_fields.h"
#include "storage/commands/nvme/identify_data.h"
#include "storage/commands/nvme/native_command.h"
#include "storage/commands/nvme/self_test_log.h"

namespace ostrivan {

class NVMeIdentifyDevice : NVMeCommandBase {
public:
    using NVMeCommandBase::NVMeCommandBase;

    NVMeIdentifyInfo IdentifyController();
    // Of namespace 1.
    NVMeNamespaceInfo IdentifyNamespace();
};

class NVMeIdentifyDeviceBuffer : NVMeCommandBase {
public:
    using NVMeCommandBase::NVMeCommandBase;

    // The data as it comes. The buffer must have exactly 4096 bytes.
    void _DoIdentifyController(Bytes& buffer);
};

class NVMeGetLogPage : NVMeCommandBase {
public:
    using NVMeCommandBase::NVMeCommandBase;

    SmartHealthFieldTable GetSmartAndHealthInfo(bool withTemperatures);
    NVMeSelfTestLog GetDeviceSelfTestInfo();
};

}  // namespace ostrivan
