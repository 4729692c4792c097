// Device Self-test through our own driver, always on all namespaces.
#pragma once

#include "storage/commands/nvme/native_command.h"
#include "storage/commands/nvme/self_test_log.h"

namespace ostrivan {

class NVMeDeviceSelfTest : NVMeCommandBase {
public:
    using NVMeCommandBase::NVMeCommandBase;

    // kSuccess, or kFailure when a test is already running.
    int DoSelfTest(SelfTestCode code);
    void AbortSelfTest();
};

}  // namespace ostrivan
