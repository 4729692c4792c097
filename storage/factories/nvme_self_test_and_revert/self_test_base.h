// What the self-test objects of both drivers share.
#pragma once

#include <cstdint>

#include "interfaces/storage/self_test.h"
#include "storage/commands/nvme/identify_data.h"
#include "storage/commands/nvme/self_test_log.h"

namespace ostrivan {

class NVMeSelfTestBase : public Implements<IKivDevSmartSelfTest> {
public:
    uint8_t GetMaxLogCount() override { return NVMeSelfTestLog::kEntryCount; }

protected:
    // The standard's limit for the short test.
    static constexpr int32_t kShortTestSeconds = 120;

    static SelfTestCode CodeFor(int32_t extended) { return extended ? SelfTestCode::Extended : SelfTestCode::Short; }

    // How long the extended test takes by the drive's word; 0 when it does not say.
    static int32_t StatedSeconds(const NVMeIdentifyInfo& controller) { return controller.selfTestTime * 60; }
    // How long it takes to read the namespace.
    static int32_t EstimatedSeconds(const NVMeNamespaceInfo& space);
};

}  // namespace ostrivan
